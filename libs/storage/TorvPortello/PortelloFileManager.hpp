// The identifier file: one identifier kept in a file that device backups leave out.
#pragma once

#include <string>

namespace torvportello {

class PortelloFileManager {
public:
    virtual ~PortelloFileManager() = default;

    virtual std::string notBackuppableIdFilePath() const = 0;
    virtual std::string readNotBackuppableId() const = 0;
    virtual void writeNotBackuppableId(const std::string& id) = 0;
};

} // namespace torvportello
