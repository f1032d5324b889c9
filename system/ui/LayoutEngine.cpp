#include "system/ui/LayoutEngine.hpp"

#include "system/ui/ConsoleLog.hpp"
#include "system/ui/LayoutConstraint.hpp"
#include "system/ui/LayoutGuide.hpp"
#include "system/ui/View.hpp"
#include "system/ui/layout/Solver.hpp"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace sys::ui {
namespace {

namespace solver = sys::ui::layout;

const char engineKey = 0;

View* rootOf(View& view) {
    View* root = &view;
    while (auto parent = root->superview()) {
        root = parent.get();
    }
    return root;
}

struct Variables {
    solver::Variable x, y, width, height;
};

// What the solver was given for one input of an item (its frame, its intrinsic size, its
// guide's insets): the values, to see whether they changed, and the constraints made of them.
struct Input {
    std::array<double, 6> values{};
    std::vector<solver::Constraint> constraints;
};

struct Tracked {
    std::shared_ptr<LayoutConstraint> constraint;
    solver::Constraint solved;
    double constant;
    float priority;
    bool broken;
};

// The size a fitting solve aims at, and how hard it holds each axis.
struct Fitting {
    Size target;
    float horizontalPriority;
    float verticalPriority;
};

class Engine {
public:
    explicit Engine(View& root, std::optional<Fitting> fitting = std::nullopt)
        : root_(&root)
        , fitting_(fitting) {
        solver_.setConflictHandler([](const solver::Conflict& conflict) {
            consoleLog("Unable to simultaneously satisfy constraints; breaking one.\n" +
                       conflict.message());
        });
    }

    bool dirty = true;

    void update();
    void apply(View& view);
    bool places(const View& view) const { return variables_.contains(&view); }
    Size solvedSize(const View& view) {
        const Variables& v = variablesOf(&view);
        return {v.width.value(), v.height.value()};
    }

private:
    Variables& variablesOf(const Object* item);
    solver::Expression expressionOf(Object* item, LayoutAttribute attribute, double& offset);
    void setInput(const Object* item, int kind, const std::array<double, 6>& values,
                  const std::function<std::vector<solver::Constraint>()>& make);
    void removeInputsOf(const Object* item);

    View* root_;
    std::optional<Fitting> fitting_;
    solver::Solver solver_;
    std::unordered_map<const Object*, Variables> variables_;
    std::unordered_map<const Object*, std::weak_ptr<Object>> alive_;
    std::unordered_map<const LayoutConstraint*, Tracked> tracked_;
    std::unordered_map<const Object*, std::array<std::unique_ptr<Input>, 4>> inputs_;
};

Engine* engineOf(View& view, bool create) {
    View* root = rootOf(view);
    if (auto existing = root->attachedValues().get<Engine>(&engineKey)) {
        return existing.get();
    }
    if (!create) {
        return nullptr;
    }
    auto engine = std::make_shared<Engine>(*root);
    root->attachedValues().setOwned(&engineKey, engine);
    return engine.get();
}

void markDirty(View& view) {
    if (Engine* engine = engineOf(view, false)) {
        engine->dirty = true;
    }
}

Variables& Engine::variablesOf(const Object* item) {
    auto found = variables_.find(item);
    if (found != variables_.end()) {
        return found->second;
    }
    return variables_.emplace(item, Variables{}).first->second;
}

solver::Expression Engine::expressionOf(Object* item, LayoutAttribute attribute, double& offset) {
    const Variables& v = variablesOf(item);
    auto* view = dynamic_cast<View*>(item);
    offset = 0;
    switch (attribute) {
    case LayoutAttribute::left:
    case LayoutAttribute::leading:
        return v.x;
    case LayoutAttribute::right:
    case LayoutAttribute::trailing:
        return v.x + v.width;
    case LayoutAttribute::top:
        return v.y;
    case LayoutAttribute::bottom:
        return v.y + v.height;
    case LayoutAttribute::width:
        return v.width;
    case LayoutAttribute::height:
        return v.height;
    case LayoutAttribute::centerX:
        return v.x + 0.5 * v.width;
    case LayoutAttribute::centerY:
        return v.y + 0.5 * v.height;
    case LayoutAttribute::firstBaseline:
        offset = view ? view->firstBaselineOffset() : 0;
        return v.y;
    case LayoutAttribute::lastBaseline:
        offset = view ? view->lastBaselineOffset() : 0;
        return v.y;
    case LayoutAttribute::notAnAttribute:
        break;
    }
    return solver::Expression(0.0);
}

void Engine::setInput(const Object* item, int kind, const std::array<double, 6>& values,
                      const std::function<std::vector<solver::Constraint>()>& make) {
    auto& slot = inputs_[item][kind];
    if (slot && slot->values == values) {
        return;
    }
    if (slot) {
        for (const auto& constraint : slot->constraints) {
            solver_.removeConstraint(constraint);
        }
    }
    slot = std::make_unique<Input>();
    slot->values = values;
    slot->constraints = make();
    for (const auto& constraint : slot->constraints) {
        solver_.addConstraint(constraint);
    }
}

void Engine::removeInputsOf(const Object* item) {
    auto found = inputs_.find(item);
    if (found == inputs_.end()) {
        return;
    }
    for (auto& slot : found->second) {
        if (slot) {
            for (const auto& constraint : slot->constraints) {
                solver_.removeConstraint(constraint);
            }
        }
    }
    inputs_.erase(found);
}

enum InputKind { frameInput = 0, intrinsicInput = 1, guideInput = 2 };

void Engine::update() {
    dirty = false;

    // The active constraints of the tree and the items they name.
    std::vector<std::shared_ptr<LayoutConstraint>> active;
    std::vector<View*> stack{root_};
    while (!stack.empty()) {
        View* view = stack.back();
        stack.pop_back();
        for (const auto& constraint : view->constraints()) {
            active.push_back(constraint);
        }
        for (const auto& subview : view->subviews()) {
            stack.push_back(subview.get());
        }
    }
    std::unordered_set<const Object*> items;
    std::vector<View*> views;
    std::vector<LayoutGuide*> guides;
    auto addView = [&](View* view) {
        for (View* v = view; v; v = v == root_ ? nullptr : v->superview().get()) {
            if (!items.insert(v).second) {
                return;
            }
            views.push_back(v);
            alive_[v] = v->weak_from_this();
        }
    };
    addView(root_);
    auto addItem = [&](Object* item) {
        if (!item) {
            return;
        }
        if (auto* view = dynamic_cast<View*>(item)) {
            addView(view);
        } else if (auto* guide = dynamic_cast<LayoutGuide*>(item)) {
            if (items.insert(guide).second) {
                guides.push_back(guide);
                alive_[guide] = guide->weak_from_this();
                if (auto owner = guide->owningView()) {
                    addView(owner.get());
                }
            }
        }
    };
    for (const auto& constraint : active) {
        addItem(constraint->firstItem());
        addItem(constraint->secondItem());
    }

    // Forget what left the tree.
    std::unordered_set<const LayoutConstraint*> activeSet;
    for (const auto& constraint : active) {
        activeSet.insert(constraint.get());
    }
    for (auto it = tracked_.begin(); it != tracked_.end();) {
        if (!activeSet.contains(it->first)) {
            if (!it->second.broken) {
                solver_.removeConstraint(it->second.solved);
            }
            it = tracked_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = alive_.begin(); it != alive_.end();) {
        if (!items.contains(it->first) || it->second.expired()) {
            removeInputsOf(it->first);
            variables_.erase(it->first);
            it = alive_.erase(it);
        } else {
            ++it;
        }
    }

    // Inputs: frames of views that keep them, intrinsic sizes, guides' insets.
    for (View* view : views) {
        const Variables v = variablesOf(view);
        const bool root = view == root_;
        auto parent = root ? nullptr : view->superview();
        if (root && fitting_) {
            const Fitting f = *fitting_;
            setInput(view, frameInput, {f.target.width, f.target.height, 2, 0, 0, 0}, [&] {
                return std::vector<solver::Constraint>{
                    solver::Expression(v.x) == 0.0,
                    solver::Expression(v.y) == 0.0,
                    (solver::Expression(v.width) == f.target.width)
                        .withStrength({f.horizontalPriority}),
                    (solver::Expression(v.height) == f.target.height)
                        .withStrength({f.verticalPriority}),
                };
            });
            continue;
        }
        if (root || view->translatesAutoresizingMaskIntoConstraints()) {
            const Rect frame = view->frame();
            const Rect pb = root ? Rect{} : parent->bounds();
            const Point offset =
                root ? Point{0, 0}
                     : Point{frame.origin.x - pb.origin.x, frame.origin.y - pb.origin.y};
            const double rightMargin = pb.size.width - offset.x - frame.size.width;
            const double bottomMargin = pb.size.height - offset.y - frame.size.height;
            const unsigned mask = root ? 0 : view->autoresizingMask();
            const Variables p = root ? Variables{} : variablesOf(parent.get());
            setInput(view, frameInput,
                     {offset.x, offset.y, frame.size.width, frame.size.height,
                      root ? -1.0 : static_cast<double>(mask), rightMargin * 4096 + bottomMargin},
                     [&] {
                         std::vector<solver::Constraint> made;
                         if (root) {
                             made.push_back(solver::Expression(v.x) == offset.x);
                             made.push_back(solver::Expression(v.y) == offset.y);
                             made.push_back(solver::Expression(v.width) == frame.size.width);
                             made.push_back(solver::Expression(v.height) == frame.size.height);
                             return made;
                         }
                         // Each axis as its autoresizing mask keeps it: a flexible size keeps
                         // both margins, a flexible leading margin keeps the trailing one.
                         auto axis =
                             [&](const solver::Variable& start, const solver::Variable& size,
                                 const solver::Variable& parentStart,
                                 const solver::Variable& parentSize, double near, double length,
                                 double far, bool flexibleSize, bool flexibleNear) {
                                 if (flexibleSize) {
                                     made.push_back(start == parentStart + near);
                                     made.push_back(start + size == parentStart + parentSize - far);
                                 } else if (flexibleNear) {
                                     made.push_back(start + size == parentStart + parentSize - far);
                                     made.push_back(solver::Expression(size) == length);
                                 } else {
                                     made.push_back(start == parentStart + near);
                                     made.push_back(solver::Expression(size) == length);
                                 }
                             };
                         axis(v.x, v.width, p.x, p.width, offset.x, frame.size.width, rightMargin,
                              mask & flexibleWidth, mask & flexibleLeftMargin);
                         axis(v.y, v.height, p.y, p.height, offset.y, frame.size.height,
                              bottomMargin, mask & flexibleHeight, mask & flexibleTopMargin);
                         return made;
                     });
            setInput(view, intrinsicInput, {}, [] { return std::vector<solver::Constraint>{}; });
            continue;
        }
        setInput(view, frameInput, {-1, -1, -1, -1, -1, -1},
                 [] { return std::vector<solver::Constraint>{}; });
        const Size intrinsic = view->intrinsicContentSize();
        const double hugW = view->contentHuggingPriority(0);
        const double hugH = view->contentHuggingPriority(1);
        const double resistW = view->contentCompressionResistancePriority(0);
        const double resistH = view->contentCompressionResistancePriority(1);
        setInput(
            view, intrinsicInput,
            {intrinsic.width, intrinsic.height, hugW * 4096 + resistW, hugH * 4096 + resistH, 0, 0},
            [&] {
                std::vector<solver::Constraint> made;
                auto add = [&](const solver::Variable& size, double value, double hug,
                               double resist) {
                    if (value == noIntrinsicMetric) {
                        return;
                    }
                    made.push_back(
                        (solver::Expression(size) <= value).withStrength({std::min(hug, 1000.0)}));
                    made.push_back((solver::Expression(size) >= value)
                                       .withStrength({std::min(resist, 1000.0)}));
                };
                add(v.width, intrinsic.width, hugW, resistW);
                add(v.height, intrinsic.height, hugH, resistH);
                return made;
            });
    }
    for (LayoutGuide* guide : guides) {
        auto owner = guide->owningView();
        if (!owner || guide->kind() == LayoutGuide::Kind::custom) {
            continue;
        }
        const EdgeInsets insets = guide->kind() == LayoutGuide::Kind::safeArea
                                      ? owner->safeAreaInsets()
                                      : owner->effectiveLayoutMargins();
        const Variables g = variablesOf(guide);
        const Variables o = variablesOf(owner.get());
        setInput(guide, guideInput, {insets.top, insets.left, insets.bottom, insets.right, 0, 0},
                 [&] {
                     return std::vector<solver::Constraint>{
                         g.x == o.x + insets.left,
                         g.y == o.y + insets.top,
                         g.width == o.width - (insets.left + insets.right),
                         g.height == o.height - (insets.top + insets.bottom),
                     };
                 });
    }

    // The constraints themselves, added or replaced when their numbers changed.
    for (const auto& constraint : active) {
        double firstOffset = 0;
        double secondOffset = 0;
        solver::Expression first =
            expressionOf(constraint->firstItem(), constraint->firstAttribute(), firstOffset);
        solver::Expression second(0.0);
        const bool hasSecond = constraint->secondItem() != nullptr;
        if (hasSecond) {
            second =
                expressionOf(constraint->secondItem(), constraint->secondAttribute(), secondOffset);
        }
        const double m = constraint->multiplier();
        const double constant =
            constraint->constant() + (hasSecond ? m * secondOffset : 0) - firstOffset;
        auto found = tracked_.find(constraint.get());
        if (found != tracked_.end()) {
            if (found->second.constant == constant &&
                found->second.priority == constraint->priority()) {
                continue;
            }
            if (!found->second.broken) {
                solver_.removeConstraint(found->second.solved);
            }
            tracked_.erase(found);
        }
        solver::Expression difference =
            hasSecond ? first - (second * m + constant) : first - constant;
        const auto relation = constraint->relation() == LayoutRelation::equal
                                  ? solver::Relation::equal
                                  : (constraint->relation() == LayoutRelation::lessThanOrEqual
                                         ? solver::Relation::lessThanOrEqual
                                         : solver::Relation::greaterThanOrEqual);
        solver::Constraint solved(std::move(difference), relation,
                                  solver::Strength{constraint->priority()},
                                  constraint->description());
        const bool added = solver_.addConstraint(solved);
        tracked_.emplace(constraint.get(),
                         Tracked{constraint, solved, constant, constraint->priority(), !added});
    }
    solver_.updateVariables();
}

void Engine::apply(View& view) {
    if (dirty) {
        update();
    }
    auto own = variables_.find(&view);
    if (own == variables_.end()) {
        return;
    }
    const Variables& parent = own->second;
    const Rect bounds = view.bounds();
    auto local = [&](const Variables& v) {
        return Rect{{v.x.value() - parent.x.value() + bounds.origin.x,
                     v.y.value() - parent.y.value() + bounds.origin.y},
                    {v.width.value(), v.height.value()}};
    };
    const auto subviews = view.subviews();
    for (const auto& subview : subviews) {
        if (subview->translatesAutoresizingMaskIntoConstraints()) {
            continue;
        }
        auto found = variables_.find(subview.get());
        if (found != variables_.end()) {
            subview->setFrame(local(found->second));
        }
    }
    for (const auto& guide : view.layoutGuides()) {
        auto found = variables_.find(guide.get());
        if (found != variables_.end()) {
            guide->setSolvedFrame(local(found->second));
        }
    }
}

} // namespace

void LayoutEngine::constraintsChanged(View& view) {
    if (Engine* engine = engineOf(view, true)) {
        engine->dirty = true;
    }
    if (auto parent = view.superview()) {
        parent->setNeedsLayout();
    }
    view.setNeedsLayout();
}

void LayoutEngine::constantChanged(View& view, LayoutConstraint&) {
    constraintsChanged(view);
}

void LayoutEngine::intrinsicSizeChanged(View& view) {
    markDirty(view);
}

void LayoutEngine::frameChanged(View& view) {
    // Only the frames of views in the solver that keep their frames are inputs.
    if (!view.translatesAutoresizingMaskIntoConstraints()) {
        return;
    }
    if (Engine* engine = engineOf(view, false); engine && engine->places(view)) {
        engine->dirty = true;
    }
}

void LayoutEngine::treeChanged(View& view) {
    // A tree that joined another brings no engine of its own.
    if (view.attachedValues().contains(&engineKey)) {
        view.attachedValues().remove(&engineKey);
        if (Engine* engine = engineOf(view, true)) {
            engine->dirty = true;
        }
        return;
    }
    markDirty(view);
}

void LayoutEngine::treeWillChange(View& view) {
    markDirty(view);
}

void LayoutEngine::applyToSubviews(View& view) {
    if (Engine* engine = engineOf(view, false)) {
        engine->apply(view);
    }
}

Size LayoutEngine::fittingSize(View& view, Size target, float horizontalPriority,
                               float verticalPriority) {
    Engine engine(view, Fitting{target, horizontalPriority, verticalPriority});
    engine.update();
    return engine.solvedSize(view);
}

bool LayoutEngine::usesConstraints(const View& view) {
    if (!view.constraints().empty() || !view.translatesAutoresizingMaskIntoConstraints()) {
        return true;
    }
    for (const auto& subview : view.subviews()) {
        if (usesConstraints(*subview)) {
            return true;
        }
    }
    return false;
}

} // namespace sys::ui
