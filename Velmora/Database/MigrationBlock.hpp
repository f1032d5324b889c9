// One step of the database migration: the schema version it brings a file to, and the work.
#pragma once

#include "system/objectdb/Migration.hpp"

#include <cstdint>

namespace velmora {

class MigrationBlock {
public:
    virtual ~MigrationBlock() = default;
    virtual std::uint64_t version() const = 0;
    virtual void migrate(sys::objectdb::Migration& migration) const = 0;
};

} // namespace velmora
