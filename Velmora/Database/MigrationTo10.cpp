/*
 * Upgrades the quiz records of an older file in two passes, first the quizzes and then their
 * questions. Each question's plain text is read from the old object, wrapped into an HTML page
 * and, where the help class is registered, also kept unescaped in a new linked help record.
 * RealmProvider::migrate runs the step only for files below version 10.
 */
#include "Velmora/Database/MigrationTo10.hpp"

#include "Velmora/Database/RealmProvider.hpp"
#include "Velmora/ProductServer.hpp"
#include "system/foundation/UUID.hpp"

#include <algorithm>

namespace velmora {

namespace {

// Works in one pass over the input, so the ampersands it adds are not escaped again: "a<b & c"
// becomes "a&lt;b &amp; c".
std::string escapingHTML(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&#39;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// The registered class of that name; none in a program built without it.
const sys::objectdb::ObjectSchema* registeredClass(std::string_view name) {
    const auto classes = RealmProvider::objectClasses();
    const auto found = std::ranges::find_if(
        classes, [&](const sys::objectdb::ObjectSchema* schema) { return schema->name() == name; });
    // The result points to the schema itself and not into the local list, so it stays usable after
    // that list is gone.
    return found == classes.end() ? nullptr : *found;
}

} // namespace

std::string MigrationTo10::questionPage(std::string_view question) {
    return "<!DOCTYPE html>\n"
           "<html lang=\"en\">\n"
           "<head>\n"
           "    <meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0, "
           "maximum-scale=1.0, user-scalable=no\"/>\n"
           "    <link rel=\"stylesheet\" href=\"" +
           productServerURL().appendingPathComponent("css/quiz.css").absoluteString() +
           "?v=4\";>\n"
           "</head>\n"
           "<body class=\"list\">\n"
           "<p>" +
           escapingHTML(question) +
           "</p>\n"
           "</body>\n"
           "</html>\n";
}

// The step reaches the quiz records by their class and field names, as they stand in the file
// it upgrades, so the database layer needs none of the quiz's record types.
void MigrationTo10::migrate(sys::objectdb::Migration& migration) const {
    migration.enumerateObjects("Quiz",
                               [](const sys::objectdb::OldObject&, sys::objectdb::Object& quiz) {
                                   quiz.setValue("categoryId", std::string("1"));
                               });
    const auto* helpClass = registeredClass("QuizHelp");
    migration.enumerateObjects(
        "QuizQuestion", [&](const sys::objectdb::OldObject& old, sys::objectdb::Object& question) {
            // Taken from the old object because the new one's field is overwritten below; a
            // question without text gives an empty paragraph.
            const auto text = old.get<std::string>("question").value_or("");
            question.setValue("answersType", std::string("list"));
            // Not repeatable: a second run would escape this page and wrap it in another one.
            question.setValue("question", questionPage(text));
            question.setValue("serverId", std::int64_t{-1});
            question.setValue("questionImage", sys::objectdb::Value());
            // Without the help class the question still gets its page, and its old text survives
            // only there, in escaped form.
            if (!helpClass) {
                return;
            }
            sys::objectdb::Object help(*helpClass);
            // Each question gets a help record of its own with a fresh id, even when two questions
            // share the same text.
            help.setValue("id", sys::UUID().uuidString());
            help.setValue("message", text);
            help.setValue("type", std::string("wolfram"));
            migration.add(help);
            question.setValue("help", help);
        });
}

} // namespace velmora
