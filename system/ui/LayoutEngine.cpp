#include "system/ui/LayoutEngine.hpp"

#include "system/ui/ConstraintEngine.hpp"
#include "system/ui/LayoutConstraint.hpp"
#include "system/ui/View.hpp"

namespace sys::ui {
namespace {

const char engineKey = 0;

// The engine of the view's tree: held by the tree's root, made on first need.
ConstraintEngine* engineOf(View& view, bool create) {
    View* root = view.rootView();
    if (auto existing = root->attachedValues().get<ConstraintEngine>(&engineKey)) {
        return existing.get();
    }
    if (!create) {
        return nullptr;
    }
    auto engine = std::make_shared<ConstraintEngine>(*root);
    root->attachedValues().setOwned(&engineKey, engine);
    return engine.get();
}

void constraintsChanged(View& view, const std::shared_ptr<LayoutConstraint>& constraint) {
    engineOf(view, true)->constraintChanged(constraint);
    if (auto parent = view.superview()) {
        parent->setNeedsLayout();
    }
    view.setNeedsLayout();
}

} // namespace

void LayoutEngine::constraintAdded(View& view,
                                   const std::shared_ptr<LayoutConstraint>& constraint) {
    constraintsChanged(view, constraint);
}

void LayoutEngine::constraintRemoved(View& view,
                                     const std::shared_ptr<LayoutConstraint>& constraint) {
    constraintsChanged(view, constraint);
}

void LayoutEngine::constantChanged(View& view, LayoutConstraint& constraint) {
    constraintsChanged(view, constraint.sharedAs<LayoutConstraint>());
}

void LayoutEngine::translatesMaskChanged(View& view) {
    // A tree without an engine yet has no constraints: the engine made with the first one
    // reads every view's flag then.
    if (ConstraintEngine* engine = engineOf(view, false)) {
        engine->viewChanged(view);
    }
    if (auto parent = view.superview()) {
        parent->setNeedsLayout();
    }
    view.setNeedsLayout();
}

void LayoutEngine::intrinsicSizeChanged(View& view) {
    if (ConstraintEngine* engine = engineOf(view, false)) {
        engine->viewChanged(view);
    }
}

void LayoutEngine::frameChanged(View& view) {
    // Only the frames of views in the solver that keep their frames are inputs; the others
    // take their solved frames again.
    ConstraintEngine* engine = engineOf(view, false);
    if (!engine) {
        return;
    }
    if (!view.translatesAutoresizingMaskIntoConstraints()) {
        engine->frameChanged(view);
    } else if (engine->places(view)) {
        engine->viewChanged(view);
    }
}

void LayoutEngine::treeChanged(View& view) {
    // A tree that joined another brings no engine of its own: the tree's engine takes its
    // constraints, or a new one reads the whole tree.
    const bool hadEngine = view.attachedValues().contains(&engineKey);
    if (hadEngine) {
        view.attachedValues().remove(&engineKey);
    }
    if (ConstraintEngine* engine = engineOf(view, hadEngine)) {
        engine->subtreeMoved(view);
    }
}

void LayoutEngine::treeWillChange(View& view) {
    if (ConstraintEngine* engine = engineOf(view, false)) {
        engine->subtreeMoved(view);
    }
}

void LayoutEngine::viewDestroyed(const View& view) {
    // A view's slot names the engine that keeps its record there.
    if (const void* holder = view.engineSlot().holder) {
        static_cast<ConstraintEngine*>(const_cast<void*>(holder))->viewDestroyed(view);
    }
}

void LayoutEngine::prepareLayout(View& view) {
    if (ConstraintEngine* engine = engineOf(view, false); engine && engine->needsUpdate()) {
        engine->update();
    }
}

void LayoutEngine::applyToSubviews(View& view) {
    if (ConstraintEngine* engine = engineOf(view, false)) {
        engine->apply(view);
    }
}

Size LayoutEngine::fittingSize(View& view, Size target, float horizontalPriority,
                               float verticalPriority) {
    ConstraintEngine engine(
        view, ConstraintEngine::Fitting{target, horizontalPriority, verticalPriority});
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
