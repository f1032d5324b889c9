#include "Velmora/Database/MigrationTo10.hpp"

#include "Velmora/ProductServer.hpp"
#include "Velmora/Quiz/Quiz.hpp"
#include "Velmora/Quiz/QuizHelp.hpp"
#include "Velmora/Quiz/QuizQuestion.hpp"
#include "Velmora/Solving/TextOperations.hpp"

namespace velmora {

namespace {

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

std::string pageTemplate() {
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
           "<p>QUESTION</p>\n"
           "</body>\n"
           "</html>\n";
}

} // namespace

std::string MigrationTo10::questionPage(std::string_view question) {
    return text::replacingAll(pageTemplate(), "QUESTION", escapingHTML(question));
}

void MigrationTo10::migrate(sys::objectdb::Migration& migration) const {
    migration.enumerateObjects<Quiz>(
        [](const sys::objectdb::OldObject&, Quiz& quiz) { quiz.set(Quiz::categoryId, "1"); });
    migration.enumerateObjects<QuizQuestion>(
        [&](const sys::objectdb::OldObject& old, QuizQuestion& question) {
            const auto text = old.get<std::string>("question").value_or("");
            question.set(QuizQuestion::answersType, "list");
            question.set(QuizQuestion::question, questionPage(text));
            question.set(QuizQuestion::serverId, -1);
            question.setValue(QuizQuestion::questionImage.name, sys::objectdb::Value());
            QuizHelp help;
            help.set(QuizHelp::message, text);
            help.set(QuizHelp::type, "wolfram");
            migration.add(help);
            question.set(QuizQuestion::help, help);
        });
}

} // namespace velmora
