/*
 * Brings the SQLite tables in line with a StoreModel. Each root entity's family shares one table
 * named after the root. The table has the engine's columns _pk and _entity, plus one column for
 * each attribute and to-one key found anywhere in the family. update reads the existing columns.
 * When there are none, it creates the table; otherwise it adds the missing columns and fills them
 * with defaults for the entities that declare one. Indexes are then made with IF NOT EXISTS, so
 * running again on an up-to-date store adds nothing. The first failing statement ends update with
 * false and error set.
 */
#include "StoreSchema.h"

#include "AttributeValue.h"
#include "SqliteDatabase.h"

#include <QSet>

namespace {

// Column 1 of each table_info row is the column name. A missing table yields no rows, so an empty
// set is what tells update to create the table.
QSet<QString> existingColumns(SqliteDatabase &db, const QString &table, Error &error)
{
    QSet<QString> columns;
    SqliteStatement statement =
        db.prepare(QStringLiteral("PRAGMA table_info(") + SqliteDatabase::quoted(table) + QLatin1Char(')'), error);
    while (statement.next())
        columns.insert(statement.column(1).toString());
    if (statement.error())
        error = statement.error();
    return columns;
}

bool createIndex(SqliteDatabase &db, const QString &table, const QString &column, Error &error)
{
    // Named table_column: column due of table Task gives the index Task_due.
    const QString name = table + QLatin1Char('_') + column;
    return db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS ") + SqliteDatabase::quoted(name) + QStringLiteral(" ON ") +
                       SqliteDatabase::quoted(table) + QLatin1Char('(') + SqliteDatabase::quoted(column) + QLatin1Char(')'),
                   error);
}

// An index led by the entity column: every fetch names its entity, so the planner can use
// the other columns for ranges within one entity of a shared table.
bool createEntityIndex(SqliteDatabase &db, const QString &table, const QStringList &columns, Error &error)
{
    static const QString kDescending = QStringLiteral(" DESC");
    QStringList quoted{QStringLiteral("_entity")};
    QStringList names;
    // Example: table Task with ["due DESC", "title"] gives the index Task__entity_dueDesc_title on
    // (_entity, quoted due DESC, quoted title). The suffix stays outside the quotes, so it remains
    // a keyword.
    for (const QString &c : columns) {
        if (c.endsWith(kDescending)) {
            const QString column = c.chopped(kDescending.size());
            quoted.append(SqliteDatabase::quoted(column) + kDescending);
            names.append(column + QStringLiteral("Desc"));
        } else {
            quoted.append(SqliteDatabase::quoted(c));
            names.append(c);
        }
    }
    const QString name = table + QStringLiteral("__entity_") + names.join(QLatin1Char('_'));
    return db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS ") + SqliteDatabase::quoted(name) + QStringLiteral(" ON ") +
                       SqliteDatabase::quoted(table) + QLatin1Char('(') + quoted.join(QLatin1Char(',')) + QLatin1Char(')'),
                   error);
}

struct ColumnPlan
{
    QString name;
    QString type;
    bool indexed = false;
    // Entities whose rows take the default when the column is added to an existing table.
    QStringList entitiesWithDefault;
    QVariant storedDefault;
};

QList<ColumnPlan> plannedColumns(const StoreModel &model, const EntityDescription *root)
{
    QList<ColumnPlan> plans;
    QHash<QString, int> byName;
    // A column declared by several entities of the family is planned once, and the first
    // declaration fixes its type and indexed flag. Later entities still reach the same plan
    // through the returned reference.
    auto plan = [&](const QString &name, const QString &type, bool indexed) -> ColumnPlan & {
        auto it = byName.constFind(name);
        if (it != byName.constEnd())
            return plans[*it];
        byName.insert(name, int(plans.size()));
        plans.append({name, type, indexed, {}, {}});
        return plans.last();
    };
    for (const EntityDescription *entity : model.family(root)) {
        // attributes() includes inherited ones, so a child that inherits a default is listed too,
        // and its rows get that default.
        for (const AttributeDescription &a : entity->attributes()) {
            // Date columns are indexed, and so are to-one keys below.
            ColumnPlan &p = plan(a.name, StoreSchema::columnType(a.type), a.type == AttributeType::Date);
            // Only a default that canonical accepts and that is valid counts. A column keeps one
            // stored value: the last such entity's.
            const std::optional<QVariant> value = AttributeValue::canonical(a.type, a.defaultValue);
            if (value && value->isValid()) {
                p.entitiesWithDefault.append(entity->name());
                p.storedDefault = AttributeValue::toStorage(a.type, *value);
            }
        }
        for (const RelationshipDescription &r : entity->toOneRelationships())
            plan(r.columnName(), QStringLiteral("INTEGER"), true);
    }
    return plans;
}

} // namespace

QString StoreSchema::columnType(AttributeType type)
{
    switch (type) {
    case AttributeType::String:
    case AttributeType::Decimal: // exact text, never REAL
        return QStringLiteral("TEXT");
    case AttributeType::Integer:
    case AttributeType::Boolean:
    case AttributeType::Date: // UTC milliseconds
        return QStringLiteral("INTEGER");
    case AttributeType::Double:
        return QStringLiteral("REAL");
    }
    // Reached only for a value outside the enumerators.
    return QStringLiteral("TEXT");
}

bool StoreSchema::update(SqliteDatabase &db, const StoreModel &model, Error &error)
{
    for (const EntityDescription *root : model.rootEntities()) {
        const QString table = root->name();
        const QString quotedTable = SqliteDatabase::quoted(table);
        const QList<ColumnPlan> plans = plannedColumns(model, root);
        QSet<QString> columns = existingColumns(db, table, error);
        if (error)
            return false;
        // Every planned column goes into the new table. No defaults are written, since the table
        // has no rows yet.
        if (columns.isEmpty()) {
            QStringList definitions{QStringLiteral("_pk INTEGER PRIMARY KEY AUTOINCREMENT"),
                                    QStringLiteral("_entity TEXT NOT NULL")};
            for (const ColumnPlan &p : plans)
                definitions.append(SqliteDatabase::quoted(p.name) + QLatin1Char(' ') + p.type);
            if (!db.exec(QStringLiteral("CREATE TABLE ") + quotedTable + QStringLiteral(" (") +
                             definitions.join(QStringLiteral(", ")) + QLatin1Char(')'),
                         error))
                return false;
        } else {
            // Columns are only ever added; a column that is no longer planned stays in the table.
            for (const ColumnPlan &p : plans) {
                if (columns.contains(p.name))
                    continue;
                if (!db.exec(QStringLiteral("ALTER TABLE ") + quotedTable + QStringLiteral(" ADD COLUMN ") +
                                 SqliteDatabase::quoted(p.name) + QLatin1Char(' ') + p.type,
                             error))
                    return false;
                if (!p.entitiesWithDefault.isEmpty()) {
                    // The default is bound first, then one placeholder per entity. Example: SET
                    // due = ? WHERE _entity IN (?,?) binds [default, Task, Subtask]. Rows of other
                    // entities keep NULL.
                    QVariantList bindings{p.storedDefault};
                    QStringList placeholders;
                    for (const QString &entity : p.entitiesWithDefault) {
                        bindings.append(entity);
                        placeholders.append(QStringLiteral("?"));
                    }
                    if (!db.run(QStringLiteral("UPDATE ") + quotedTable + QStringLiteral(" SET ") +
                                    SqliteDatabase::quoted(p.name) + QStringLiteral(" = ? WHERE _entity IN (") +
                                    placeholders.join(QLatin1Char(',')) + QLatin1Char(')'),
                                bindings, error))
                        return false;
                }
            }
        }
        if (!createIndex(db, table, QStringLiteral("_entity"), error))
            return false;
        for (const ColumnPlan &p : plans) {
            if (p.indexed && !createIndex(db, table, p.name, error))
                return false;
            // Indexed INTEGER columns without the _id suffix are date columns in practice. Each
            // also gets an index led by _entity, for date ranges within one entity.
            if (p.type == QStringLiteral("INTEGER") && p.indexed && !p.name.endsWith(QStringLiteral("_id")) &&
                !createEntityIndex(db, table, {p.name}, error))
                return false;
        }
        // Indexes declared on any entity of the family go on the shared table.
        for (const EntityDescription *entity : model.family(root)) {
            for (const QStringList &index : entity->indexes()) {
                if (!createEntityIndex(db, table, index, error))
                    return false;
            }
        }
    }
    return true;
}
