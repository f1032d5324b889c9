#include "system/objectdb/ObjectRows.hpp"

#include "system/objectdb/DatabaseError.hpp"
#include "system/objectdb/ObjectState.hpp"
#include "system/objectdb/Store.hpp"
#include "system/objectdb/TableSql.hpp"

#include <sqlite3.h>

namespace sys::objectdb::rows {

Value read_value(const Statement& statement, int column, const PropertyInfo& property) {
    if (statement.column_is_null(column)) {
        return Value();
    }
    switch (property.type) {
    case PropertyType::text:
        return statement.column_text(column);
    case PropertyType::integer:
    case PropertyType::link:
        return statement.column_int(column);
    case PropertyType::real:
        return statement.column_double(column);
    case PropertyType::boolean:
        return statement.column_int(column) != 0;
    case PropertyType::date:
        return sys::Date{statement.column_double(column)};
    case PropertyType::list:
        break;
    }
    return Value();
}

namespace {

bool is_stored_column(const PropertyInfo& property) {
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
                    statement.bind_null(index);
                }
            } else {
                statement.bind_null(index);
            }
        },
        value);
}

// Binds every stored column of the values, in order; returns the next parameter index.
int bind_columns(Statement& statement, const ObjectSchema& schema,
                 const std::vector<Value>& values) {
    int index = 1;
    for (std::size_t i = 0; i < schema.properties().size(); ++i) {
        if (is_stored_column(schema.properties()[i])) {
            bind_value(statement, index++, values[i]);
        }
    }
    return index;
}

int changes(Store& store) {
    return sqlite3_changes(store.connection());
}

void load(ObjectState& state) {
    auto& store = *state.store;
    if (state.cached && state.cachedVersion == store.version()) {
        return;
    }
    auto& statement = store.statement(sql::select_row(*state.schema));
    statement.bind(1, state.row);
    if (!statement.step()) {
        throw DatabaseError(DatabaseError::Code::objectInvalidated,
                            "a " + state.schema->name() + " object was deleted");
    }
    state.values = read(statement, 0, *state.schema);
    statement.reset(); // an unfinished statement would keep the table locked
    state.cachedVersion = store.version();
    state.cached = true;
}

std::vector<Object> load_list(ObjectState& state, const PropertyInfo& list) {
    auto& store = *state.store;
    const auto& target = store.schema(list.target);
    auto& statement = store.statement("SELECT target FROM " + sql::list_table(*state.schema, list) +
                                      " WHERE owner = ? ORDER BY position");
    statement.bind(1, state.row);
    std::vector<std::int64_t> targets;
    while (statement.step()) {
        targets.push_back(statement.column_int(0));
    }
    std::vector<Object> objects;
    objects.reserve(targets.size());
    for (const auto row : targets) {
        objects.push_back(stored_object(state.store, target, row));
    }
    return objects;
}

void write_link(const std::shared_ptr<Store>& store, ObjectState& owner,
                const PropertyInfo& property, Value target, UpdatePolicy policy) {
    if (auto* object = std::get_if<Object>(&target)) {
        add(store, *object, policy);
    }
    auto& statement = store->statement(sql::update_column(*owner.schema, property));
    bind_value(statement, 1, target);
    statement.bind(2, owner.row);
    statement.run();
}

void write_list(const std::shared_ptr<Store>& store, ObjectState& owner,
                const PropertyInfo& property, std::vector<Object> targets, UpdatePolicy policy) {
    const auto table = sql::list_table(*owner.schema, property);
    auto& clear = store->statement("DELETE FROM " + table + " WHERE owner = ?");
    clear.bind(1, owner.row);
    clear.run();
    for (std::size_t position = 0; position < targets.size(); ++position) {
        add(store, targets[position], policy);
        auto& insert = store->statement("INSERT INTO " + table +
                                        " (owner, position, target) VALUES (?, ?, ?)");
        insert.bind(1, owner.row);
        insert.bind(2, static_cast<std::int64_t>(position));
        insert.bind(3, targets[position].state()->row);
        insert.run();
    }
}

// Links and lists that point at objects of this class: they are emptied when those go.
template <class Fn>
void for_each_reference_to(Store& store, const ObjectSchema& target, Fn&& each) {
    for (const auto* schema : store.schemas()) {
        for (const auto& property : schema->properties()) {
            if (property.target == target.name()) {
                each(*schema, property);
            }
        }
    }
}

} // namespace

std::vector<Value> read(const Statement& statement, int firstColumn, const ObjectSchema& schema) {
    std::vector<Value> values;
    values.reserve(schema.properties().size());
    int column = firstColumn;
    for (const auto& property : schema.properties()) {
        values.push_back(is_stored_column(property) ? read_value(statement, column++, property)
                                                    : Value());
    }
    return values;
}

Object stored_object(const std::shared_ptr<Store>& store, const ObjectSchema& schema,
                     std::int64_t row) {
    auto state = std::make_shared<ObjectState>();
    state->schema = &schema;
    state->store = store;
    state->row = row;
    return Object(std::move(state));
}

Object stored_object(const std::shared_ptr<Store>& store, const ObjectSchema& schema,
                     std::int64_t row, std::vector<Value> values) {
    auto object = stored_object(store, schema, row);
    auto& state = *object.state();
    state.values = std::move(values);
    state.cachedVersion = store->version();
    state.cached = true;
    return object;
}

Value value(ObjectState& state, std::size_t property) {
    const auto& info = state.schema->properties()[property];
    if (info.type == PropertyType::list) {
        load(state); // a deleted owner reads as invalidated, not as an empty list
        return load_list(state, info);
    }
    load(state);
    const auto& cached = state.values[property];
    if (info.type == PropertyType::link && std::holds_alternative<std::int64_t>(cached)) {
        return stored_object(state.store, state.store->schema(info.target),
                             std::get<std::int64_t>(cached));
    }
    return cached;
}

void set_value(ObjectState& state, std::size_t property, Value newValue) {
    const auto store = state.store;
    store->require_write();
    load(state);
    const auto& info = state.schema->properties()[property];
    if (info.type == PropertyType::list) {
        write_list(store, state, info, std::get<std::vector<Object>>(std::move(newValue)),
                   UpdatePolicy::all);
    } else if (info.type == PropertyType::link) {
        write_link(store, state, info, std::move(newValue), UpdatePolicy::all);
    } else {
        auto& statement = store->statement(sql::update_column(*state.schema, info));
        bind_value(statement, 1, newValue);
        statement.bind(2, state.row);
        statement.run();
    }
    store->changed(state.schema->name());
}

bool exists(ObjectState& state) {
    try {
        load(state);
        return true;
    } catch (const DatabaseError& error) {
        if (error.code() == DatabaseError::Code::objectInvalidated) {
            return false;
        }
        throw;
    }
}

std::optional<Object> find(const std::shared_ptr<Store>& store, const ObjectSchema& schema,
                           std::string_view primaryKey) {
    auto& statement = store->statement(sql::find_by_primary_key(schema));
    statement.bind(1, primaryKey);
    if (!statement.step()) {
        return std::nullopt;
    }
    const auto row = statement.column_int(0);
    statement.reset();
    return stored_object(store, schema, row);
}

void add(const std::shared_ptr<Store>& store, Object& object, UpdatePolicy policy) {
    auto& state = *object.state();
    if (state.store) {
        if (state.store != store) {
            throw DatabaseError(DatabaseError::Code::storageFailed,
                                "the object is stored in another database");
        }
        return;
    }
    store->require_write();
    const auto& schema = *state.schema;
    const auto& key = std::get<std::string>(state.values[schema.primary_key_index()]);
    const auto existing = find(store, schema, key);
    if (existing && policy == UpdatePolicy::error) {
        throw DatabaseError(DatabaseError::Code::primaryKeyExists, schema.name() + " " + key);
    }

    auto values = std::move(state.values);
    if (existing) {
        auto& update = store->statement(sql::update_all(schema));
        update.bind(bind_columns(update, schema, values), existing->state()->row);
        update.run();
        state.row = existing->state()->row;
    } else {
        auto& insert = store->statement(sql::insert(schema));
        bind_columns(insert, schema, values);
        insert.run();
        state.row = sqlite3_last_insert_rowid(store->connection());
    }
    // Stored from here on, so a link back to this object finds it stored.
    state.store = store;
    state.values.clear();
    state.cached = false;
    store->changed(schema.name());

    for (std::size_t i = 0; i < schema.properties().size(); ++i) {
        const auto& property = schema.properties()[i];
        if (property.type == PropertyType::list) {
            write_list(store, state, property, std::get<std::vector<Object>>(std::move(values[i])),
                       policy);
        } else if (property.type == PropertyType::link) {
            // Stored targets were bound with the row; new ones are stored first.
            const auto* target = std::get_if<Object>(&values[i]);
            if (target && target->state()->store != store) {
                write_link(store, state, property, std::move(values[i]), policy);
            }
        }
    }
}

void remove(Store& store, const Object& object) {
    store.require_write();
    auto& state = *object.state();
    if (!exists(state)) {
        throw DatabaseError(DatabaseError::Code::objectInvalidated,
                            "a " + state.schema->name() + " object was already deleted");
    }
    const auto& schema = *state.schema;
    auto& remove =
        store.statement("DELETE FROM " + sql::table(schema) + " WHERE " + sql::rowColumn + " = ?");
    remove.bind(1, state.row);
    remove.run();
    for (const auto& property : schema.properties()) {
        if (property.type == PropertyType::list) {
            auto& clear = store.statement("DELETE FROM " + sql::list_table(schema, property) +
                                          " WHERE owner = ?");
            clear.bind(1, state.row);
            clear.run();
        }
    }
    for_each_reference_to(store, schema, [&](const ObjectSchema& owner, const PropertyInfo& p) {
        auto& unlink = store.statement(
            p.type == PropertyType::list
                ? "DELETE FROM " + sql::list_table(owner, p) + " WHERE target = ?"
                : "UPDATE " + sql::table(owner) + " SET " + quoted_identifier(p.name) +
                      " = NULL WHERE " + quoted_identifier(p.name) + " = ?");
        unlink.bind(1, state.row);
        unlink.run();
        if (changes(store) > 0) {
            store.changed(owner.name());
        }
    });
    store.changed(schema.name());
}

void remove_all(Store& store, const ObjectSchema& schema) {
    store.require_write();
    store.statement("DELETE FROM " + sql::table(schema)).run();
    for (const auto& property : schema.properties()) {
        if (property.type == PropertyType::list) {
            store.statement("DELETE FROM " + sql::list_table(schema, property)).run();
        }
    }
    for_each_reference_to(store, schema, [&](const ObjectSchema& owner, const PropertyInfo& p) {
        store
            .statement(p.type == PropertyType::list
                           ? "DELETE FROM " + sql::list_table(owner, p)
                           : "UPDATE " + sql::table(owner) + " SET " + quoted_identifier(p.name) +
                                 " = NULL WHERE " + quoted_identifier(p.name) + " IS NOT NULL")
            .run();
        if (changes(store) > 0) {
            store.changed(owner.name());
        }
    });
    store.changed(schema.name());
}

} // namespace sys::objectdb::rows
