// A live collection of stored objects of one record class: reads always reflect the
// database, and observers hear of every committed change to the class.
#pragma once

#include "system/objectdb/AnyResults.hpp"
#include "system/objectdb/Property.hpp"

#include <cstddef>
#include <iterator>
#include <optional>

namespace sys::objectdb {

// Puts a record type on an untyped collection: an access takes an object from AnyResults and
// builds a new T from it, so T must be constructible from what objectAt gives. Sorting wraps the
// untyped result in a new Results, observing passes straight through, and iterators come back to
// operator[] with an index.
template <class T>
class Results {
public:
    explicit Results(AnyResults results)
        : results_(std::move(results)) {}

    std::size_t size() const { return results_.size(); }
    bool empty() const { return results_.empty(); }
    T operator[](std::size_t index) const { return T(results_.objectAt(index)); }
    // Tests for emptiness first, so that index 0 is not asked of an empty collection.
    std::optional<T> first() const {
        return empty() ? std::nullopt : std::optional<T>(T(results_.objectAt(0)));
    }

    template <class V>
    Results sorted(const Property<V>& property, bool ascending = true) const {
        return Results(results_.sorted(property.name, ascending));
    }

    NotificationToken observe(CallbackDelivery executor, std::function<void()> callback) const {
        return results_.observe(std::move(executor), std::move(callback));
    }

    const AnyResults& untyped() const { return results_; }

    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;

        Iterator(const Results* results, std::size_t index)
            : results_(results)
            , index_(index) {}
        T operator*() const { return (*results_)[index_]; }
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        // Compares indexes only: iterators of two collections at index 3 are equal, so compare
        // iterators of one collection.
        bool operator==(const Iterator& other) const { return index_ == other.index_; }

    private:
        // Not owned: the Results must outlive its iterators and stay in place.
        const Results* results_;
        std::size_t index_;
    };

    Iterator begin() const { return Iterator(this, 0); }
    // The size is read once here; a range-for loop does not ask again as it advances.
    Iterator end() const { return Iterator(this, size()); }

private:
    AnyResults results_;
};

} // namespace sys::objectdb
