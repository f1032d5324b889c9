// The step to schema version 10: quizzes get a category, and every question becomes a page
// with a help record that holds its old text.
#pragma once

#include "Velmora/Database/MigrationBlock.hpp"

#include <string>
#include <string_view>

namespace velmora {

class MigrationTo10 final : public MigrationBlock {
public:
    std::uint64_t version() const override { return 10; }
    void migrate(sys::objectdb::Migration& migration) const override;

    /// The question page around `question`, which is HTML-escaped first so that an old plain
    /// text stays text in the page.
    static std::string questionPage(std::string_view question);
};

} // namespace velmora
