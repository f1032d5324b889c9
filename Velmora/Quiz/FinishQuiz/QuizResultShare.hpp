// The category name a quiz result names, and the share sheet of a result picture.
#pragma once

#include "Velmora/Quiz/Quiz.hpp"
#include "system/objectdb/Database.hpp"
#include "system/ui/ViewController.hpp"

#include <optional>
#include <string>

namespace velmora {

/// The title of the quiz's stored category; the localised "Basic Algebra" for a quiz of category
/// "1" whose record is missing; else (and without a quiz) the empty text.
std::string quizCategoryTitle(const sys::objectdb::Database& database,
                              const std::optional<Quiz>& quiz);

/// Draws `drawn`, crops the picture to `crop` (in `drawn`'s coordinates) and presents from
/// `presenter` a share sheet with the localised "quiz.share.dialog.title" text and the picture,
/// subject "quiz.share.subject", pointing at `sourceView`. Nothing is presented when the crop
/// leaves no picture.
void shareQuizResult(sys::ui::ViewController& presenter, sys::ui::View& drawn, sys::ui::Rect crop,
                     const std::string& categoryTitle,
                     const std::shared_ptr<sys::ui::View>& sourceView);

} // namespace velmora
