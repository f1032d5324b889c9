// Stands for the platform's message composer screen: whether the device can send messages (as
// the test or configuration says), the attachments the app added, and the result the user ends
// it with. The screen itself is a recorded presentation.
#pragma once

#include "system/foundation/Data.hpp"
#include "system/ui/ViewController.hpp"

#include <string>
#include <vector>

namespace sys::mail {

enum class MessageComposeResult { cancelled, sent, failed };

class MessageComposeViewController;

class MessageComposeDelegate {
public:
    virtual ~MessageComposeDelegate() = default;
    virtual void didFinish(MessageComposeViewController&, MessageComposeResult) {}
};

class MessageComposeViewController : public sys::ui::ViewController {
public:
    struct Attachment {
        sys::Data data;
        std::string typeIdentifier;
        std::string fileName;
    };

    /// Whether the device can send messages; false until a test or the configuration says so.
    static bool canSendText();
    static void setCanSendText(bool can);
    /// Whether attachments can be added at all (a device may send text only).
    static bool canSendAttachments();
    static void setCanSendAttachments(bool can);

    /// False (nothing added) when the device cannot send attachments or the data is empty.
    bool addAttachmentData(sys::Data data, std::string typeIdentifier, std::string fileName);
    const std::vector<Attachment>& attachments() const { return attachments_; }

    MessageComposeDelegate* messageComposeDelegate() const { return delegate_; }
    void setMessageComposeDelegate(MessageComposeDelegate* delegate) { delegate_ = delegate; }

    /// Ends the screen as the user would; the delegate hears the result (it dismisses).
    void finish(MessageComposeResult result);

private:
    std::vector<Attachment> attachments_;
    MessageComposeDelegate* delegate_ = nullptr;
};

} // namespace sys::mail
