/*
 * Collects the inserts, deletes, reloads and moves of one list update, then checks that the counts
 * add up and works out where a surviving section or item went. Deletes and the sources of moves
 * are positions in the old layout; inserts and the destinations of moves are positions in the new
 * one. The mapping first closes the gaps left by departures, then opens room for arrivals.
 * validate() uses the same section mapping to pair old sections with new ones.
 */
#include "system/ui/BatchUpdate.hpp"

#include "system/runtime/Fatal.hpp"

#include <algorithm>
#include <map>

namespace sys::ui {

// The set drops repeats and keeps the numbers ascending, which newSection() relies on.
void BatchUpdate::insertSections(const std::vector<long>& sections) {
    insertedSections_.insert(sections.begin(), sections.end());
}

void BatchUpdate::deleteSections(const std::vector<long>& sections) {
    deletedSections_.insert(sections.begin(), sections.end());
}

void BatchUpdate::insertItems(const std::vector<IndexPath>& paths) {
    inserted_.insert(paths.begin(), paths.end());
}

void BatchUpdate::deleteItems(const std::vector<IndexPath>& paths) {
    deleted_.insert(paths.begin(), paths.end());
}

void BatchUpdate::reloadItems(const std::vector<IndexPath>& paths) {
    reloaded_.insert(paths.begin(), paths.end());
}

void BatchUpdate::moveItem(IndexPath from, IndexPath to) {
    // Kept in call order; newPath() takes the first move whose source matches.
    moves_.emplace_back(from, to);
}

bool BatchUpdate::empty() const {
    return insertedSections_.empty() && deletedSections_.empty() && inserted_.empty() &&
           deleted_.empty() && reloaded_.empty() && moves_.empty();
}

// Drops the number by the deleted sections before it, then raises it for inserts. With section 0
// deleted and section 1 inserted, old section 2 becomes 1, and the insert at 1 pushes it back to
// 2.
std::optional<long> BatchUpdate::newSection(long oldSection) const {
    if (deletedSections_.contains(oldSection)) {
        return std::nullopt;
    }
    long section = oldSection;
    section -= std::count_if(deletedSections_.begin(), deletedSections_.end(),
                             [oldSection](long s) { return s < oldSection; });
    // Ascending order matters, as each step can bring the next insert into range: with inserts at
    // 1 and 2, section 1 becomes 2 and then 3. In reverse, the insert at 2 would be passed over.
    for (long inserted : insertedSections_) {
        if (inserted <= section) {
            ++section;
        }
    }
    return section;
}

std::optional<IndexPath> BatchUpdate::newPath(const IndexPath& old) const {
    if (deleted_.contains(old)) {
        return std::nullopt;
    }
    // A moved item lands exactly where the move says, without shifting. This comes before the
    // section check, so an item moved out of a deleted section still has a new place.
    for (const auto& [from, to] : moves_) {
        if (from == old) {
            return to;
        }
    }
    auto section = newSection(old.section);
    if (!section) {
        return std::nullopt;
    }
    // Items leaving the section before it (deleted or moved away) shift it up; items arriving
    // at or before its new place shift it down.
    long item = old.item;
    for (const auto& d : deleted_) {
        if (d.section == old.section && d.item < old.item) {
            --item;
        }
    }
    for (const auto& [from, to] : moves_) {
        if (from.section == old.section && from.item < old.item) {
            --item;
        }
    }
    // Inserts and moves are merged and sorted because each arrival is compared with a position
    // already shifted by earlier ones. Old item 3, with item 1 deleted and an insert at 0, goes to
    // 2 and back to 3.
    std::vector<long> arrivals;
    for (const auto& i : inserted_) {
        if (i.section == *section) {
            arrivals.push_back(i.item);
        }
    }
    for (const auto& [from, to] : moves_) {
        if (to.section == *section) {
            arrivals.push_back(to.item);
        }
    }
    std::sort(arrivals.begin(), arrivals.end());
    for (long arrival : arrivals) {
        if (arrival <= item) {
            ++item;
        }
    }
    return IndexPath{*section, item};
}

// The order of the checks matters: the section total and the section ranges come first, and they
// keep the mapped section numbers below inside `after`.
void BatchUpdate::validate(const std::vector<long>& before, const std::vector<long>& after) const {
    const long oldSections = static_cast<long>(before.size());
    const long newSections = static_cast<long>(after.size());
    const long insertedCount = static_cast<long>(insertedSections_.size());
    const long deletedCount = static_cast<long>(deletedSections_.size());
    if (newSections != oldSections + insertedCount - deletedCount) {
        sys::fatal(
            "Invalid update: invalid number of sections. The number of sections contained in "
            "the " +
            listNoun_ + " after the update (" + std::to_string(newSections) +
            ") must be equal to the number of sections contained in the " + listNoun_ +
            " before the update (" + std::to_string(oldSections) +
            "), plus or minus the number of sections inserted or deleted (" +
            std::to_string(insertedCount) + " inserted, " + std::to_string(deletedCount) +
            " deleted).");
    }
    for (long s : deletedSections_) {
        if (s < 0 || s >= oldSections) {
            sys::fatal("attempt to delete section " + std::to_string(s) + ", but there are only " +
                       std::to_string(oldSections) + " sections before the update");
        }
    }
    for (long s : insertedSections_) {
        if (s < 0 || s >= newSections) {
            sys::fatal("attempt to insert section " + std::to_string(s) + " but there are only " +
                       std::to_string(newSections) + " sections after the update");
        }
    }
    for (const auto& path : deleted_) {
        // The section is tested before it is used as an index. A bad section also leads to the
        // message, which therefore tests it again and reports 0.
        if (path.section < 0 || path.section >= oldSections || path.item < 0 ||
            path.item >= before[static_cast<std::size_t>(path.section)]) {
            sys::fatal("attempt to delete " + itemNoun_ + " " + std::to_string(path.item) +
                       " from section " + std::to_string(path.section) + " which only contains " +
                       std::to_string(path.section >= 0 && path.section < oldSections
                                          ? before[static_cast<std::size_t>(path.section)]
                                          : 0) +
                       " " + itemNoun_ + "s before the update");
        }
    }
    for (const auto& path : inserted_) {
        if (path.section < 0 || path.section >= newSections || path.item < 0 ||
            path.item >= after[static_cast<std::size_t>(path.section)]) {
            sys::fatal("attempt to insert " + itemNoun_ + " " + std::to_string(path.item) +
                       " into section " + std::to_string(path.section) + ", but there are only " +
                       std::to_string(path.section >= 0 && path.section < newSections
                                          ? after[static_cast<std::size_t>(path.section)]
                                          : 0) +
                       " " + itemNoun_ + "s in section " + std::to_string(path.section) +
                       " after the update");
        }
    }
    // Pairs each surviving old section with its new number; an inserted section has no earlier
    // count to compare.
    for (long oldSection = 0; oldSection < oldSections; ++oldSection) {
        auto section = newSection(oldSection);
        if (!section) {
            continue;
        }
        long insertedHere = 0, deletedHere = 0, movedIn = 0, movedOut = 0;
        for (const auto& p : inserted_) {
            insertedHere += p.section == *section;
        }
        for (const auto& p : deleted_) {
            deletedHere += p.section == oldSection;
        }
        for (const auto& [from, to] : moves_) {
            // A move counts when it crosses sections. `from` holds an old number and `to` a new
            // one, so the destination is compared with the mapped section: a move within old
            // section 2, now section 1, changes neither count.
            movedOut += from.section == oldSection && to.section != *section;
            movedIn += to.section == *section && from.section != oldSection;
        }
        const long was = before[static_cast<std::size_t>(oldSection)];
        const long now = after[static_cast<std::size_t>(*section)];
        // For example, 5 items with 2 inserted, 1 deleted and 1 moved out must leave 5. Reloads do
        // not enter the sum.
        if (now != was + insertedHere - deletedHere + movedIn - movedOut) {
            sys::fatal("Invalid update: invalid number of " + itemNoun_ + "s in section " +
                       std::to_string(*section) + ". The number of " + itemNoun_ +
                       "s contained in an existing section after the update (" +
                       std::to_string(now) + ") must be equal to the number of " + itemNoun_ +
                       "s contained in that section before the update (" + std::to_string(was) +
                       "), plus or minus the number of " + itemNoun_ +
                       "s inserted or deleted from that section (" + std::to_string(insertedHere) +
                       " inserted, " + std::to_string(deletedHere) +
                       " deleted) and plus or minus the number of " + itemNoun_ +
                       "s moved into or out of that section (" + std::to_string(movedIn) +
                       " moved in, " + std::to_string(movedOut) + " moved out).");
        }
    }
}

} // namespace sys::ui
