/*
 * Looks up the category title that a result is shared under, and turns a region of a drawn view
 * into a picture offered in a share sheet.
 */
#include "Velmora/Quiz/FinishQuiz/QuizResultShare.hpp"

#include "Velmora/Quiz/QuizServerCategory.hpp"
#include "Velmora/Share/OrmelShareManager.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/ui/ActivityViewController.hpp"
#include "system/ui/PopoverPresentationController.hpp"
#include "system/ui/graphics/ImageTransforms.hpp"
#include "system/ui/graphics/ViewRenderer.hpp"

#include <any>

namespace velmora {

using namespace sys::ui;

std::string quizCategoryTitle(const sys::objectdb::Database& database,
                              const std::optional<Quiz>& quiz) {
    // Without a quiz the lookup still runs, for category "1": its stored title is returned if
    // there is one, and the empty text only if there is not.
    const std::string id = quiz ? quiz->get(Quiz::categoryId) : std::string("1");
    if (auto category = database.object<QuizServerCategory>(id)) {
        return category->get(QuizServerCategory::title);
    }
    if (quiz && id == "1") {
        return sys::Bundle::main().localizedString("Basic Algebra");
    }
    return {};
}

void shareQuizResult(ViewController& presenter, View& drawn, Rect crop,
                     const std::string& categoryTitle, const std::shared_ptr<View>& sourceView) {
    const Image picture = render(drawn);
    auto part = std::make_shared<const Image>(cropped(picture, crop));
    // A crop that misses the picture leaves nothing to share, so this ends before a sheet is
    // built.
    if (part->size().width <= 0 || part->size().height <= 0) {
        return;
    }
    auto sheet = make<ActivityViewController>(
        std::vector<std::any>{formatLocalized("quiz.share.dialog.title", categoryTitle), part});
    sheet->setSubject(formatLocalized("quiz.share.subject", categoryTitle));
    // Only a sheet shown as a popover has this controller, and it needs a view to point at.
    if (auto popover = sheet->popoverPresentationController()) {
        popover->setSourceView(sourceView);
    }
    presenter.present(sheet, true);
}

} // namespace velmora
