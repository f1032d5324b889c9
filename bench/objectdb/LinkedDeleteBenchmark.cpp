// Deleting linked objects one by one: n targets, each the link of one owner and an entry of
// its list, deleted in one write transaction for n = 300, 3,000 and 30,000. Each delete
// empties the links and list entries that point at the target, so its cost must not grow with
// the number of owners: the time per 10× more objects should grow about 10×.

#include "bench/support/ScratchFiles.hpp"
#include "system/objectdb/Database.hpp"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

namespace odb = sys::objectdb;

class Target : public odb::Object {
public:
    static constexpr std::string_view className = "Target";
    static constexpr odb::Property<std::string> id{"id"};
    static const odb::ObjectSchema& schema() {
        static const odb::ObjectSchema value{className, id, id};
        return value;
    }
    explicit Target(std::string key)
        : Object(schema()) {
        set(id, std::move(key));
    }
    explicit Target(odb::Object object)
        : Object(std::move(object)) {}
};

class Owner : public odb::Object {
public:
    static constexpr std::string_view className = "Owner";
    static constexpr odb::Property<std::string> id{"id"};
    static constexpr odb::Property<odb::Link<Target>> chosen{"chosen"};
    static constexpr odb::Property<odb::List<Target>> choices{"choices"};
    static const odb::ObjectSchema& schema() {
        static const odb::ObjectSchema value{className, id, id, chosen, choices};
        return value;
    }
    explicit Owner(std::string key)
        : Object(schema()) {
        set(id, std::move(key));
    }
};

void DeleteLinkedOneByOne(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    const bench::ScratchFiles files{"objectdb-links", ".db"};
    const auto file = files.fresh("delete");
    for (auto _ : state) {
        state.PauseTiming();
        bench::removeDatabaseFiles(file);
        auto database = odb::Database::open(
            odb::Configuration{file, 1, nullptr, {&Target::schema(), &Owner::schema()}});
        database.write([&] {
            for (int i = 0; i < count; ++i) {
                Target target("t" + std::to_string(i));
                Owner owner("o" + std::to_string(i));
                owner.set(Owner::chosen, target);
                owner.set(Owner::choices, {target});
                database.add(owner);
            }
        });
        std::vector<Target> doomed;
        for (const auto target : database.objects<Target>()) {
            doomed.push_back(target);
        }
        state.ResumeTiming();

        database.write([&] {
            for (const auto& target : doomed) {
                database.remove(target);
            }
        });
    }
    bench::removeDatabaseFiles(file);
    state.SetItemsProcessed(state.iterations() * count);
}

} // namespace

BENCHMARK(DeleteLinkedOneByOne)->Arg(300)->Arg(3'000)->Arg(30'000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
