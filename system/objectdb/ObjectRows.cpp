/*
 * Maps objects to SQLite rows through statements the store prepares from the SQL texts of each
 * class. A stored object's state holds a row number and a cached copy of the row; reads go through
 * loaded, which reads the row again once the store's version has moved, and a link becomes an
 * Object handle when it is read. Writes change the tables and not the cache, and then report the
 * class to the store as changed. Adding an object writes its own row and marks it stored before it
 * follows links and lists, calling itself for new targets.
 */
#include "system/objectdb/ObjectRows.hpp"

#include "system/objectdb/DatabaseError.hpp"
#include "system/objectdb/ObjectState.hpp"
#include "system/objectdb/Store.hpp"

#include <sqlite3.h>

namespace sys::objectdb::rows {

namespace {

// A list has no column in its owner's row: writeList stores each entry as a row of its own, with
// the owner's row, the position and the target's row.
bool isStoredColumn(const PropertyInfo& property) {
    return property.type != PropertyType::list;
}

// Binds a stored column; links bind the row of the linked object, or NULL when it is not
// stored yet (add fills it in once the linked object is stored).
void bind_value(Statement& statement, int index, const Value& value) {
    std::visit(
        [&](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::int64_t> || std::is_same_v<V, double> ||
                          std::is_same_v<V, std::string>) {
                statement.bind(index, v);
            } else if constexpr (std::is_same_v<V, bool>) {
                statement.bind(index, std::int64_t{v ? 1 : 0});
            } else if constexpr (std::is_same_v<V, sys::Date>) {
                statement.bind(index, v.timeIntervalSinceReferenceDate);
            } else if constexpr (std::is_same_v<V, Object>) {
                if (v.state()->store) {
                    statement.bind(index, v.state()->row);
                } else {
                    statement.bindNull(index);
                }
            } else {
                // An absent optional or link holds std::monostate and ends here.
                statement.bindNull(index);
            }
        },
        value);
}

// Binds every stored column of the values, in order, from parameter 2 (the first is the row).
void bindColumns(Statement& statement, const ObjectSchema& schema,
                 const std::vector<Value>& values) {
    // The parameter number moves on only for stored columns, while i counts every property. With a
    // text, a list and a link, values[0] goes to parameter 2 and values[2] to parameter 3, so the
    // SQL must name its columns in the schema's order without the lists.
    int index = 2;
    for (std::size_t i = 0; i < schema.properties().size(); ++i) {
        if (isStoredColumn(schema.properties()[i])) {
            bind_value(statement, index++, values[i]);
        }
    }
}

// SQLite counts the rows of the last finished insert, update or delete on the connection, so this
// must be asked right after the statement it is about.
int changes(Store& store) {
    return sqlite3_changes(store.connection());
}

} // namespace

// Gives the state a one-row table of its own, also when it belongs to a block and has read the
// block's table until now. The table of an earlier reload may be freed here, so a reference
// answered before must not be used after this call.
const RowTable& reload(ObjectState& state) {
    auto& store = *state.store;
    auto& statement = store.prepared(store.sql(*state.schema).selectRow);
    statement.bind(1, state.row);
    if (!statement.step()) {
        throw DatabaseError(DatabaseError::Code::objectInvalidated,
                            "a " + state.schema->name() + " object was deleted");
    }
    auto table = std::make_shared<RowTable>(*state.schema);
    state.cachedRow = table->append(state.row, statement, 0);
    state.cachedRows = table.get();
    state.cachedRowsOwner = std::move(table);
    statement.reset(); // an unfinished statement would keep the table locked
    // Set last: when the read throws, the old version stays in place and the next access tries
    // again.
    state.cachedVersion = store.version();
    return *state.cachedRows;
}

namespace {

// Lists are not cached, so each call queries the entries. The objects answered carry a row number
// only; their values are read when first asked for.
std::vector<Object> loadList(ObjectState& state, std::size_t list) {
    auto& store = *state.store;
    const auto& target = store.schema(state.schema->properties()[list].target);
    auto& statement = store.prepared(store.sql(*state.schema).listSelect[list]);
    statement.bind(1, state.row);
    std::vector<std::int64_t> targets;
    while (statement.step()) {
        targets.push_back(statement.columnInt(0));
    }
    std::vector<Object> objects;
    objects.reserve(targets.size());
    for (const auto row : targets) {
        objects.push_back(storedObject(store.shared_from_this(), target, row));
    }
    return objects;
}

void writeLink(const std::shared_ptr<Store>& store, ObjectState& owner, std::size_t link,
               Value target, UpdatePolicy policy) {
    // A new target gets its row number from add, so it is stored before the binding below. The
    // handle shares its state with the one in target, which therefore binds the new row. An absent
    // target skips this and binds NULL, clearing the link.
    if (auto* object = std::get_if<Object>(&target)) {
        add(store, *object, policy);
    }
    auto& statement = store->prepared(store->sql(*owner.schema).updateColumn[link]);
    bind_value(statement, 1, target);
    statement.bind(2, owner.row);
    statement.run();
}

void writeList(const std::shared_ptr<Store>& store, ObjectState& owner, std::size_t list,
               std::vector<Object> targets, UpdatePolicy policy) {
    const auto& texts = store->sql(*owner.schema);
    // The list is replaced as a whole: the old entries go first, then the new ones are numbered
    // from 0.
    auto& clear = store->prepared(texts.listClear[list]);
    clear.bind(1, owner.row);
    clear.run();
    for (std::size_t position = 0; position < targets.size(); ++position) {
        add(store, targets[position], policy);
        // The add above can write lists of the same class, so this statement is fetched and bound
        // only after it.
        auto& insert = store->prepared(texts.listInsert[list]);
        insert.bind(1, owner.row);
        insert.bind(2, static_cast<std::int64_t>(position));
        insert.bind(3, targets[position].state()->row);
        insert.run();
    }
}

// Links and lists that point at objects of this class: they are emptied when those go.
template <class Fn>
void forEachReferenceTo(Store& store, const ObjectSchema& target, Fn&& each) {
    for (const auto* schema : store.schemas()) {
        for (std::size_t i = 0; i < schema->properties().size(); ++i) {
            // Matching is by property, so an owner class with two links to the target is visited
            // twice, once for each.
            if (schema->properties()[i].target == target.name()) {
                each(*schema, i);
            }
        }
    }
}

} // namespace

Object storedObject(const std::shared_ptr<Store>& store, const ObjectSchema& schema,
                    std::int64_t row) {
    // Nothing is read here. The state has no cached table, so its first read goes through reload,
    // which throws if there is no such row.
    auto state = std::make_shared<ObjectState>();
    state->schema = &schema;
    state->store = store.get();
    state->storeOwner = store;
    state->row = row;
    return Object(std::move(state));
}

Object storedObject(const std::shared_ptr<ObjectBlock>& block, const ObjectSchema& schema,
                    std::size_t index) {
    auto& state = block->state(index);
    // An unset schema marks a state not handed out before. Its row is stamped with the store's
    // present version, so the first call for an index must come while the block's table is still
    // current.
    if (!state.schema) {
        state.schema = &schema;
        state.store = &block->store();
        state.row = block->table().rowNumber(index);
        state.cachedRows = &block->table();
        state.cachedRow = index;
        state.cachedVersion = block->store().version();
    }
    // The handle points at the state but counts its reference on the block, so one surviving
    // object keeps the whole block, its table and the store alive. That is why storeOwner stays
    // empty.
    return Object(std::shared_ptr<ObjectState>(block, &state));
}

Value value(ObjectState& state, std::size_t property) {
    const auto& info = state.schema->properties()[property];
    if (info.type == PropertyType::list) {
        loaded(state); // a deleted owner reads as invalidated, not as an empty list
        return loadList(state, property);
    }
    auto cached = loaded(state).value(state.cachedRow, property);
    // The cache holds a link as the row number of its target: 7 becomes a handle for row 7 of the
    // target class. The type is checked too because a plain integer property also holds an
    // std::int64_t; an absent link is returned as it is.
    if (info.type == PropertyType::link && std::holds_alternative<std::int64_t>(cached)) {
        return storedObject(state.store->shared_from_this(), state.store->schema(info.target),
                            std::get<std::int64_t>(cached));
    }
    return cached;
}

void setValue(ObjectState& state, std::size_t property, Value newValue) {
    const auto store = state.store->shared_from_this();
    store->requireWrite();
    // Throws for a deleted object; without it the update would match no row and the change would
    // be lost silently.
    loaded(state);
    const auto& info = state.schema->properties()[property];
    if (info.type == PropertyType::list) {
        writeList(store, state, property, std::get<std::vector<Object>>(std::move(newValue)),
                  UpdatePolicy::all);
    } else if (info.type == PropertyType::link) {
        writeLink(store, state, property, std::move(newValue), UpdatePolicy::all);
    } else {
        auto& statement = store->prepared(store->sql(*state.schema).updateColumn[property]);
        bind_value(statement, 1, newValue);
        statement.bind(2, state.row);
        statement.run();
    }
    // The cached row still has the old value, and reads go on using it until the store's version
    // differs from the cached one.
    store->changed(*state.schema);
}

bool exists(ObjectState& state) {
    try {
        loaded(state);
        return true;
    } catch (const DatabaseError& error) {
        if (error.code() == DatabaseError::Code::objectInvalidated) {
            return false;
        }
        // A failed read does not tell whether the row exists, so it must not become false.
        throw;
    }
}

std::optional<Object> find(const std::shared_ptr<Store>& store, const ObjectSchema& schema,
                           std::string_view primaryKey) {
    auto& statement = store->prepared(store->sql(schema).findByKey);
    statement.bind(1, primaryKey);
    if (!statement.step()) {
        return std::nullopt;
    }
    // The column is read before the reset, which ends the statement's hold on the row.
    const auto row = statement.columnInt(0);
    statement.reset();
    return storedObject(store, schema, row);
}

void add(const std::shared_ptr<Store>& store, Object& object, UpdatePolicy policy) {
    auto& state = *object.state();
    // An object already in this store is left alone whatever the policy, which also ends the
    // recursion when links form a circle.
    if (state.store) {
        if (state.store != store.get()) {
            throw DatabaseError(DatabaseError::Code::storageFailed,
                                "the object is stored in another database");
        }
        return;
    }
    store->requireWrite();
    const auto& schema = *state.schema;
    // A plain insert fails on the primary key's unique index; create-or-update is one
    // upsert. An upsert that updates keeps the row's number and inserts nothing, which the
    // last inserted row number, cleared before, tells; the row is then looked up by key.
    const auto& texts = store->sql(schema);
    auto& rowNumbers = store->rowNumbers();
    const auto row = rowNumbers.next(*store, schema);
    auto& write = store->prepared(policy == UpdatePolicy::all ? texts.upsert : texts.insert);
    write.bind(1, row);
    bindColumns(write, schema, state.values);
    sqlite3_set_last_insert_rowid(store->connection(), 0);
    write.run();
    // Say next gave row 8. After an insert SQLite reports 8. If the upsert updated an existing row
    // 3 with the same key, it still reports 0: number 8 is given back and the object takes row 3.
    if (sqlite3_last_insert_rowid(store->connection()) == row) {
        state.row = row;
    } else {
        rowNumbers.giveBack(schema);
        const auto& key = std::get<std::string>(state.values[schema.primaryKeyIndex()]);
        state.row = find(store, schema, key)->state()->row;
    }
    // Stored from here on, so a link back to this object finds it stored. It keeps its values
    // until the write ends, so that a rollback makes it new again with them for the caller to
    // add once more; lists and links are written from copies of their handles.
    std::vector<std::pair<std::size_t, Value>> linked;
    for (std::size_t i = 0; i < schema.properties().size(); ++i) {
        const auto type = schema.properties()[i].type;
        if (type == PropertyType::list || type == PropertyType::link) {
            linked.emplace_back(i, state.values[i]);
        }
    }
    store->storedInWrite(state);
    state.store = store.get();
    state.storeOwner = store;
    store->changed(schema);

    // If new objects A and B link to each other, A's row is first written with a NULL link. Adding
    // B then binds A's row, as A already counts as stored, and writeLink finally fills in A's
    // column with B's row.
    for (auto& [i, value] : linked) {
        if (schema.properties()[i].type == PropertyType::list) {
            writeList(store, state, i, std::get<std::vector<Object>>(std::move(value)), policy);
        } else {
            // Stored targets were bound with the row; new ones are stored first.
            const auto* target = std::get_if<Object>(&value);
            if (target && target->state()->store != store.get()) {
                writeLink(store, state, i, std::move(value), policy);
            }
        }
    }
}

void remove(Store& store, const Object& object) {
    store.requireWrite();
    auto& state = *object.state();
    if (!exists(state)) {
        throw DatabaseError(DatabaseError::Code::objectInvalidated,
                            "a " + state.schema->name() + " object was already deleted");
    }
    const auto& schema = *state.schema;
    // Done while the rows are still there. A handle finds its object by row number alone, so a
    // number used again would make a handle of a deleted object read a different one.
    store.rowNumbers().keepHighest(store, schema);
    const auto& texts = store.sql(schema);
    auto& remove = store.prepared(texts.removeRow);
    remove.bind(1, state.row);
    remove.run();
    for (std::size_t i = 0; i < schema.properties().size(); ++i) {
        if (schema.properties()[i].type == PropertyType::list) {
            auto& clear = store.prepared(texts.listClear[i]);
            clear.bind(1, state.row);
            clear.run();
        }
    }
    // Other objects may still point at the row just removed. Their classes are reported as changed
    // only if an entry was really unlinked.
    forEachReferenceTo(store, schema, [&](const ObjectSchema& owner, std::size_t property) {
        auto& unlink = store.prepared(store.sql(owner).unlinkTarget[property]);
        unlink.bind(1, state.row);
        unlink.run();
        if (changes(store) > 0) {
            store.changed(owner);
        }
    });
    store.changed(schema);
}

void removeAll(Store& store, const ObjectSchema& schema) {
    store.requireWrite();
    store.rowNumbers().keepHighest(store, schema);
    const auto& texts = store.sql(schema);
    store.prepared(texts.removeAll).run();
    // The entries of the removed owners go here; entries in lists of other classes that point at
    // the removed objects are handled below.
    for (std::size_t i = 0; i < schema.properties().size(); ++i) {
        if (schema.properties()[i].type == PropertyType::list) {
            store.prepared(texts.listClearAll[i]).run();
        }
    }
    forEachReferenceTo(store, schema, [&](const ObjectSchema& owner, std::size_t property) {
        store.prepared(store.sql(owner).unlinkAll[property]).run();
        if (changes(store) > 0) {
            store.changed(owner);
        }
    });
    store.changed(schema);
}

} // namespace sys::objectdb::rows
