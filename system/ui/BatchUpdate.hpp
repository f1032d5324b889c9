// The changes of one batch update of a list, checked against the data source's counts before and
// after as the platform checks them, and the mapping of old index paths to new ones they imply.
#pragma once

#include "system/ui/IndexPath.hpp"

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace sys::ui {

class BatchUpdate {
public:
    // "item" and "collection view", or "row" and "table view", for the messages.
    BatchUpdate(std::string itemNoun, std::string listNoun)
        : itemNoun_(std::move(itemNoun))
        , listNoun_(std::move(listNoun)) {}

    void insertSections(const std::vector<long>& sections);
    void deleteSections(const std::vector<long>& sections);
    void insertItems(const std::vector<IndexPath>& paths);
    void deleteItems(const std::vector<IndexPath>& paths);
    void reloadItems(const std::vector<IndexPath>& paths);
    void moveItem(IndexPath from, IndexPath to);

    // Stops the program with the platform's explanation when the counts after the update do
    // not follow from the counts before and the changes.
    void validate(const std::vector<long>& before, const std::vector<long>& after) const;

    // Where an item of the old layout went, or none when it was deleted (or its section was).
    std::optional<IndexPath> newPath(const IndexPath& old) const;
    // Where a section of the old layout went, or none when it was deleted.
    std::optional<long> newSection(long oldSection) const;
    const std::set<IndexPath>& reloaded() const { return reloaded_; }
    bool empty() const;

private:
    std::string itemNoun_;
    std::string listNoun_;
    std::set<long> insertedSections_;
    std::set<long> deletedSections_;
    std::set<IndexPath> inserted_;
    std::set<IndexPath> deleted_;
    std::set<IndexPath> reloaded_;
    std::vector<std::pair<IndexPath, IndexPath>> moves_;
};

} // namespace sys::ui
