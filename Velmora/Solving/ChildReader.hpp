// The reader of a tree node's children, which the node keeps instead of the children until they
// are asked for.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace velmora {

// `Sink` receives the children in order. The reader reads pieces of `source`, which it keeps
// alive.
template <typename Sink>
class ChildReader {
public:
    using Reader = std::function<void(Sink&)>;

    ChildReader(Reader read, std::shared_ptr<const std::string> source)
        : read_(std::move(read))
        , source_(std::move(source)) {}

    const std::shared_ptr<const std::string>& source() const { return source_; }

    // Reads the children afresh into `sink`.
    void read(Sink& sink) const { read_(sink); }

    // Reads the children into `sink` the first time it is called, from any thread; later calls
    // do nothing.
    void readOnce(Sink& sink) const {
        std::call_once(once_, [&] { read_(sink); });
    }

private:
    Reader read_;
    std::shared_ptr<const std::string> source_;
    mutable std::once_flag once_;
};

} // namespace velmora
