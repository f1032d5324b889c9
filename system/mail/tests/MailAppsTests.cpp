/*
 * Checks how mail links are parsed and that opened links and sent composer mails become
 * well-formed files in the outbox. The first test covers parsing alone; the other two install the
 * mail apps on a temporary folder, send a mail and compare the file with what an outside parser
 * reads back. The application is shared by the whole process, so these two remove the scheme
 * handlers before they end.
 */
#include "system/mail/MailApps.hpp"
#include "system/mail/MailComposeViewController.hpp"
#include "system/mail/testing/ParsedMail.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/testing/TemporaryFolder.hpp"
#include "system/ui/Application.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace sys::mail {
namespace {

using Addresses = std::vector<std::string>;

// A refused link makes value() throw, which fails the calling test.
MailMessage mail(std::string url) {
    return mailFromURL(*sys::URL::fromString(url)).value();
}

TEST(MailApps, LinksBecomeMailsOnlyWhenTheyReadStrictly) {
    // Field names match without regard to case, unknown fields are skipped, and a plus stays a
    // plus, unlike in web forms, while %0A becomes a line feed.
    const MailMessage full = mail("mailto:help@app.example,b@app.example?cc=c%40app.example"
                                  "&BCC=d@app.example&subject=Hi%20there&body=a+b%0Aline%20two"
                                  "&unknown=x");
    EXPECT_EQ(full.to, (Addresses{"help@app.example", "b@app.example"}));
    EXPECT_EQ(full.cc, Addresses{"c@app.example"});
    EXPECT_EQ(full.bcc, Addresses{"d@app.example"});
    EXPECT_EQ(full.subject, "Hi there");
    EXPECT_EQ(full.body, "a+b\nline two");

    // The query has to be split before it is decoded: %26cc%3Dx then stays within the subject as
    // "&cc=x" instead of starting a cc field.
    const MailMessage gmail =
        mail("googlegmail:///co?to=help@app.example&subject=%26cc%3Dx&body=%3D%2B");
    EXPECT_EQ(gmail.to, Addresses{"help@app.example"});
    EXPECT_EQ(gmail.subject, "&cc=x");
    EXPECT_EQ(gmail.body, "=+");

    // One reason each: a byte that UTF-8 never uses, a lead byte without its continuation, an
    // encoded line break that would start another header, an address without "@", a path other
    // than /co, and a scheme that is not a mail link.
    for (const char* refused :
         {"mailto:help@app.example?subject=%FF", "mailto:help@app.example?body=%C3",
          "mailto:help@app.example%0D%0ABcc:spy@evil.example", "mailto:not-an-address",
          "googlegmail:///other?to=help@app.example", "https://app.example/?to=help@app.example"}) {
        const std::optional<sys::URL> url = sys::URL::fromString(refused);
        ASSERT_TRUE(url) << refused;
        EXPECT_EQ(mailFromURL(*url), std::nullopt) << refused;
    }
}

TEST(MailApps, OpenedLinksLandInTheOutboxAndReadBackStrictly) {
    sys::TestMainLoop loop;
    sys::testing::TemporaryFolder outbox;
    auto& application = sys::ui::Application::shared();
    // With false no app answers googlegmail links, hence the check below and the single handler
    // removed at the end.
    installMailApps(outbox.path(), MailApps{false});
    EXPECT_FALSE(application.canOpenURL(*sys::URL::fromString("googlegmail:///co?to=a@b.example")));

    // A run of 1100 characters is too long for one mail line, and lines of dashes resemble MIME
    // boundaries; both must come back unchanged.
    const std::string block(1100, 'Q');
    const std::string link = "mailto:help@app.example?subject=%C3%9Cber%20uns%20%E2%9C%93&body=" +
                             std::string("Hello%0A%0A---AA---%0A") + block + "%0A---EE---%0A";
    // Empty until the callback runs, so a callback that never came differs from a false result.
    std::optional<bool> opened;
    application.open(*sys::URL::fromString(link), {}, [&](bool result) { opened = result; });
    std::optional<bool> refused;
    application.open(*sys::URL::fromString("mailto:help@app.example?body=%FF"), {},
                     [&](bool result) { refused = result; });
    loop.runUntilIdle();
    EXPECT_EQ(opened, true);
    EXPECT_EQ(refused, false);

    const auto files = testing::outboxFiles(outbox.path());
    ASSERT_EQ(files.size(), 1u);
    std::ifstream input(files[0], std::ios::binary);
    std::stringstream raw;
    raw << input.rdbuf();
    std::istringstream lines(raw.str());
    for (std::string line; std::getline(lines, line);) {
        // RFC 5322 allows 998 characters before the CRLF; getline drops the LF but keeps the CR,
        // which makes 999.
        EXPECT_LE(line.size(), 999u);
        EXPECT_TRUE(line.empty() || line.back() == '\r');
    }
    const testing::ParsedMail parsed = testing::parseWithPython(files[0]);
    EXPECT_EQ(parsed.headers.at("To"), "help@app.example");
    EXPECT_EQ(parsed.headers.at("Subject"), "Über uns ✓");
    EXPECT_EQ(parsed.headers.at("MIME-Version"), "1.0");
    EXPECT_TRUE(parsed.headers.contains("Date"));
    EXPECT_TRUE(parsed.headers.contains("Message-ID"));
    EXPECT_TRUE(parsed.headers.contains("From"));
    EXPECT_EQ(parsed.body, "Hello\n\n---AA---\n" + block + "\n---EE---\n");
    application.removeSchemeHandler("mailto");
}

TEST(MailApps, SentComposerMailsGoThroughTheSameWriterWithAttachments) {
    sys::TestMainLoop loop;
    sys::testing::TemporaryFolder outbox;
    installMailApps(outbox.path(), MailApps{true});
    const auto composer = sys::ui::make<MailComposeViewController>();
    composer->setToRecipients({"help@app.example"});
    composer->setCcRecipients({"copy@app.example"});
    composer->setSubject("Report");
    // Quoted-printable must encode a space at the end of a line, which transport may strip, and
    // the equals sign, its own escape character.
    composer->setMessageBody("Trailing space \nand = sign", false);
    composer->addAttachmentData(sys::dataFromString("\x01\x02 log"), "text/plain", "log file.txt");
    composer->addAttachmentData(sys::dataFromString("{}"), "application/json", "daten-ü.json");
    composer->finish(MailComposeResult::sent);
    // Cancelling after sending must add no second file. The loop is not run before the outbox is
    // read, so the mail has to be written by the time finish returns.
    composer->finish(MailComposeResult::cancelled);

    const auto files = testing::outboxFiles(outbox.path());
    ASSERT_EQ(files.size(), 1u);
    const testing::ParsedMail parsed = testing::parseWithPython(files[0]);
    EXPECT_EQ(parsed.headers.at("Cc"), "copy@app.example");
    EXPECT_EQ(parsed.body, "Trailing space \nand = sign");
    ASSERT_EQ(parsed.attachments.size(), 2u);
    EXPECT_EQ(parsed.attachments[0].fileName, "log file.txt");
    EXPECT_EQ(parsed.attachments[0].data, sys::dataFromString("\x01\x02 log"));
    EXPECT_EQ(parsed.attachments[1].fileName, "daten-ü.json");
    EXPECT_EQ(parsed.attachments[1].contentType, "application/json");
    sys::ui::Application::shared().removeSchemeHandler("mailto");
    sys::ui::Application::shared().removeSchemeHandler("googlegmail");
}

} // namespace
} // namespace sys::mail
