// Small record classes for the tests, shaped like the app's history and quiz records.
#pragma once

#include "system/objectdb/Database.hpp"
#include "system/testing/TemporaryFolder.hpp"

#include <filesystem>
#include <string>

namespace sys::objectdb::testing {

namespace odb = sys::objectdb;

// A history entry: text primary key, a date to sort by, an optional text.
class Entry : public odb::Object {
public:
    static constexpr std::string_view className = "Entry";
    static constexpr odb::Property<sys::Date> date{"date"};
    static constexpr odb::Property<std::string> text{"text"};
    static constexpr odb::Property<std::optional<std::string>> display{"display"};
    static constexpr odb::Property<std::string> query{"query"};
    static const odb::ObjectSchema& schema() {
        // The primary key is given first and appears again at its place among the properties.
        // Built once on first use, the schema keeps its address for the rest of the program, which
        // allClasses() relies on. RowNumberTests spells out this table's columns by hand in the
        // same order, so a change here must be made there too.
        static const odb::ObjectSchema value{className, text, date, text, display, query};
        return value;
    }

    // Makes a new object that is in no database until it is added. The parameters are named apart
    // from the properties, because a parameter called text or date would hide the property that
    // set() needs.
    Entry(std::string key, sys::Date when)
        : Object(schema()) {
        set(text, std::move(key));
        set(date, when);
    }
    // Wraps an object that already exists and sets nothing, so its values stay as they are.
    // Explicit, so that a plain Object does not turn into an Entry unnoticed.
    explicit Entry(odb::Object object)
        : Object(std::move(object)) {}
};

// The target of a question's help link; the tests delete it to see the link emptied and the
// question's observers told.
class Hint : public odb::Object {
public:
    static constexpr std::string_view className = "Hint";
    static constexpr odb::Property<std::string> id{"id"};
    static constexpr odb::Property<std::string> type{"type"};
    static constexpr odb::Property<std::string> message{"message"};
    static const odb::ObjectSchema& schema() {
        static const odb::ObjectSchema value{className, id, id, type, message};
        return value;
    }

    explicit Hint(std::string key)
        : Object(schema()) {
        set(id, std::move(key));
        set(type, "local");
    }
    explicit Hint(odb::Object object)
        : Object(std::move(object)) {}
};

// A question can refer to a choice in two ways at once, through its answers list and through its
// usersAnswer link.
class Choice : public odb::Object {
public:
    static constexpr std::string_view className = "Choice";
    static constexpr odb::Property<std::string> id{"id"};
    static constexpr odb::Property<std::string> answer{"answer"};
    static constexpr odb::Property<bool> isCorrect{"isCorrect"};
    static const odb::ObjectSchema& schema() {
        static const odb::ObjectSchema value{className, id, id, answer, isCorrect};
        return value;
    }

    Choice(std::string key, std::string text, bool correct)
        : Object(schema()) {
        set(id, std::move(key));
        set(answer, std::move(text));
        set(isCorrect, correct);
    }
    explicit Choice(odb::Object object)
        : Object(std::move(object)) {}
};

class Question : public odb::Object {
public:
    static constexpr std::string_view className = "Question";
    static constexpr odb::Property<std::string> id{"id"};
    static constexpr odb::Property<std::int64_t> serverId{"serverId"};
    static constexpr odb::Property<std::string> question{"question"};
    static constexpr odb::Property<std::optional<std::string>> image{"image"};
    // The class and property names are part of the index names that ReferenceIndexTests drops,
    // such as objectdb_link_Question_help, so renaming one means changing that list.
    static constexpr odb::Property<odb::Link<Hint>> help{"help"};
    static constexpr odb::Property<odb::List<Choice>> answers{"answers"};
    static constexpr odb::Property<odb::Link<Choice>> usersAnswer{"usersAnswer"};
    static constexpr odb::Property<std::int64_t> stateId{"stateId"};
    static const odb::ObjectSchema& schema() {
        // Holds both kinds of reference: two links and one list. A property's position here is
        // also what indexOf() gives the tests to pick its unlink statement.
        static const odb::ObjectSchema value{className, id,   id,      serverId,    question,
                                             image,     help, answers, usersAnswer, stateId};
        return value;
    }

    explicit Question(std::string key)
        : Object(schema()) {
        set(id, std::move(key));
        set(stateId, 2);
    }
    explicit Question(odb::Object object)
        : Object(std::move(object)) {}
};

// Adds a second level of nesting: an exam lists questions, which in turn refer to choices and a
// hint.
class Exam : public odb::Object {
public:
    static constexpr std::string_view className = "Exam";
    static constexpr odb::Property<std::string> id{"id"};
    static constexpr odb::Property<sys::Date> date{"date"};
    static constexpr odb::Property<bool> finished{"finished"};
    static constexpr odb::Property<double> time{"time"};
    static constexpr odb::Property<odb::List<Question>> questions{"questions"};
    static constexpr odb::Property<std::string> categoryId{"categoryId"};
    static const odb::ObjectSchema& schema() {
        static const odb::ObjectSchema value{className, id,   id,        date,
                                             finished,  time, questions, categoryId};
        return value;
    }

    explicit Exam(std::string key)
        : Object(schema()) {
        set(id, std::move(key));
    }
    explicit Exam(odb::Object object)
        : Object(std::move(object)) {}
};

inline std::vector<const odb::ObjectSchema*> allClasses() {
    // Classes that others refer to must be listed along with them: Question needs Hint and Choice,
    // and Exam needs Question. A new record class has to be added here to be part of the test
    // databases.
    return {&Entry::schema(), &Hint::schema(), &Choice::schema(), &Question::schema(),
            &Exam::schema()};
}

using sys::testing::TemporaryFolder;

// Two calls with the same file differ only in the version, so opening with 1 and then with 2 tests
// an upgrade without any change to the classes.
inline odb::Configuration configuration(const std::filesystem::path& file,
                                        std::uint64_t version = 1) {
    return odb::Configuration{file, version, nullptr, allClasses()};
}

} // namespace sys::objectdb::testing
