// The auto-layout engine of one view tree: an incremental solver holding the tree's active
// constraints and the inputs they stand on (frames of views that keep theirs, intrinsic sizes,
// guides' insets). The views tell it what changed; a pass hands the solver only those changes,
// and only the views whose frames came out different are laid out again.
#pragma once

#include "system/ui/LayoutAnchor.hpp"
#include "system/ui/geometry/Size.hpp"
#include "system/ui/layout/ChunkedVector.hpp"
#include "system/ui/layout/HandleIndex.hpp"
#include "system/ui/layout/Solver.hpp"

#include <array>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace sys::ui {

class LayoutConstraint;
class LayoutGuide;
class Object;
class View;

class ConstraintEngine {
public:
    // A solve for `View::systemLayoutSizeFitting`: the root's size is pulled towards `target`
    // at the two priorities.
    struct Fitting {
        Size target;
        float horizontalPriority;
        float verticalPriority;
    };

    explicit ConstraintEngine(View& root, std::optional<Fitting> fitting = std::nullopt);
    ~ConstraintEngine();
    // The constraints it tracks name the engine by address.
    ConstraintEngine(const ConstraintEngine&) = delete;
    ConstraintEngine& operator=(const ConstraintEngine&) = delete;

    // Notices. A constraint was activated, deactivated or changed its constant or priority; a
    // view's own inputs changed (its frame while it keeps it, its intrinsic size, whether it
    // keeps its frame); a subtree joined the tree or is about to leave it.
    void constraintChanged(const std::shared_ptr<LayoutConstraint>& constraint);
    void viewChanged(View& view);
    void subtreeMoved(View& view);
    // A view's frame was set by something other than the engine: the next layout of its
    // superview sets the solved frame again.
    void frameChanged(View& view);

    bool needsUpdate() const { return dirty_; }
    // Brings the solver up to date and asks the superviews of the views whose solved frames
    // changed for layout (`applying` is being laid out already).
    void update(const View* applying = nullptr);
    // Sets the solved frames of `view`'s subviews that do not keep their frames and of its
    // guides, first bringing the solver up to date.
    void apply(View& view);

    bool places(const View& view);
    Size solvedSize(const View& view);

    // A view of the tree is being destroyed: its record names it no more.
    void viewDestroyed(const View& view);

private:
    // Records numbered densely in blocks of 256 that never move: other records point at them.
    template <class T>
    using Records = layout::detail::ChunkedVector<T, 8, true>;

    struct Variables {
        // `owner` is the engine's record of the item, which outlives the variables' time in
        // the solver: a change report finds it without a lookup.
        explicit Variables(const void* owner = nullptr)
            : x({}, owner)
            , y({}, owner)
            , width({}, owner)
            , height({}, owner) {}
        layout::Variable x, y, width, height;
    };
    // What the solver was given for one input of an item: the numbers it came from, to see
    // whether they changed, and the constraints made of them.
    struct Input {
        std::array<double, 6> values{};
        std::vector<layout::Constraint> constraints;
    };
    enum InputKind { frameInput, intrinsicInput, guideInput, inputKinds };
    enum class Kind : std::uint8_t { view, guide, other };
    // A view or guide in the solver, while a constraint names it or it is the superview of one
    // that is (a view's frame is solved relative to its superview's). Records are numbered; a
    // view keeps its record's number in its `engineSlot`.
    struct Item {
        Item()
            : variables(this) {}
        Item(const Item&) = delete;
        Item& operator=(const Item&) = delete;

        View* view() const;         // null for a guide, a free record or a view that is gone
        LayoutGuide* guide() const; // null for a view or a free record

        Object* object = nullptr; // null while the record is free
        Item* parent = nullptr;   // the superview's record, or a guide's owning view's
        std::uint64_t reported = 0;
        Variables variables;
        std::array<std::unique_ptr<Input>, inputKinds> inputs;
        // Whether the view has set its subviews' frames, and from where: its own position less
        // its bounds' origin. While that stays, only the subviews in `staleFrames_` need them.
        double placedX = 0;
        double placedY = 0;
        std::uint32_t number = 0;
        std::uint32_t references = 0;
        Kind kind = Kind::other;
        bool gone = false;     // the view was destroyed while its record was held
        bool ownsSlot = false; // the number is in the view's own slot, not in `viewIndex_`'s table
        bool inputsDirty = false;
        bool placed = false;
        bool frameStale = false; // listed in its superview's `staleFrames_`
    };
    static constexpr std::uint32_t noItem = layout::detail::HandleIndex::none;
    struct Tracked {
        std::shared_ptr<LayoutConstraint> constraint;
        // The solver's constraint, whose constant and strength are the ones it was made with.
        layout::Constraint solved;
        // The numbers of the records of its items, which it holds (`noItem` for no second).
        std::uint32_t first;
        std::uint32_t second;
        bool inSolver;
        bool broken;
    };

    Item* find(const View& view);
    Item* find(const Object* object);
    Item& newItem(Object* object);
    Item& acquire(Object* object);
    void release(Item* item);
    void freeItem(Item& item);
    Object* parentOf(const Item& item) const;
    layout::Constraint described(const layout::Constraint& constraint) const;
    void markDirty(Item& item);
    bool belongs(const LayoutConstraint& constraint) const;
    void collectConstraints(View& subtree);

    // A constraint to give the solver, and where its record was when it was refreshed.
    struct ToSolve {
        const LayoutConstraint* constraint;
        std::uint32_t position;
    };

    Tracked* findTracked(const LayoutConstraint* constraint);
    // Brings the record of the constraint up to date, listing in `toSolve` (unless null) one
    // that is to be given to the solver.
    void refreshConstraint(const std::shared_ptr<LayoutConstraint>& constraint,
                           std::vector<ToSolve>* toSolve);
    void untrack(const LayoutConstraint* constraint);
    layout::Constraint solvedConstraint(const LayoutConstraint& constraint, const Item& first,
                                        const Item* second, double& constant);
    // Adds `factor` times the attribute's expression over the item's variables; `offset` gets
    // the distance of a baseline below the top.
    void appendTerms(std::vector<layout::Term>& terms, const Item& item, LayoutAttribute attribute,
                     double factor, double& offset);
    void updateInputs(Item& item);
    template <class Make>
    void setInput(Item& item, InputKind kind, const std::array<double, 6>& values,
                  const Make& make);
    void removeInputs(Item& item);
    void reportChanged(Item& item, const View* applying);
    // Asks the processor for the records a walk of `items` at `at` reads next: the walks of a
    // large edit would wait on memory at every item. Each asks `prefetchFar` steps ahead for
    // the records, and `prefetchNear` steps ahead for what they name.
    static constexpr std::size_t prefetchNear = 8;
    static constexpr std::size_t prefetchFar = 2 * prefetchNear;
    static void prefetchAhead(const std::vector<Item*>& items, std::size_t at);
    static void prefetchAhead(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints,
                              std::size_t at);
    void markFrameStale(Item& item);

    View* root_;
    std::optional<Fitting> fitting_;
    layout::Solver solver_;
    bool dirty_ = true;
    bool rebuild_ = true;
    std::uint64_t generation_ = 0;

    // The records of items, with the numbers of those free for reuse; a view's number is found
    // through its slot, a guide's (or any other item's) through `guideItems_`.
    Records<Item> items_;
    std::vector<std::uint32_t> freeItems_;
    layout::detail::HandleIndex viewIndex_{this};
    std::unordered_map<const Object*, Item*> guideItems_;
    // The constraints tracked, side by side, and where each one is: kept in the constraint
    // itself for its tree's engine, so that a lookup reads nothing the caller does not.
    Records<Tracked> tracked_;
    layout::detail::HandleIndex trackedIndex_{this};
    std::unordered_set<const LayoutConstraint*> baselineConstraints_;
    std::unordered_set<Item*> measuredItems_;

    // What changed since the last update.
    std::vector<std::shared_ptr<LayoutConstraint>> pendingConstraints_; // may repeat one
    std::vector<Item*> dirtyItems_;
    std::vector<std::weak_ptr<View>> movedViews_;

    // The items whose variables the last update changed.
    std::vector<Item*> changedItems_;
    // By view that placed its subviews: those whose solved frames may differ from their frames,
    // so that a layout sets the frames that changed instead of every subview's.
    std::unordered_map<const Item*, std::vector<Item*>> staleFrames_;
};

} // namespace sys::ui
