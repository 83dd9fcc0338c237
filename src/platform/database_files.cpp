/*
 * Builds and recognises the names of the three companion files SQLite keeps beside a database, by
 * appending or stripping a fixed suffix, and removes a database together with them.
 */
#include "database_files.h"

#include <QFile>
#include <array>

namespace fenvara {

namespace {

const std::array<QString, 3> companion_suffixes{QStringLiteral("-journal"), QStringLiteral("-wal"),
                                                QStringLiteral("-shm")};

} // namespace

QStringList database_companions(const QString& database_path) {
    QStringList companions;
    for (const QString& suffix : companion_suffixes) {
        companions << database_path + suffix;
    }
    return companions;
}

QString database_of_companion(const QString& file_name) {
    for (const QString& suffix : companion_suffixes) {
        // A name that is only the suffix, such as "-wal", is no companion, since its database name
        // would be empty.
        if (file_name.size() > suffix.size() && file_name.endsWith(suffix)) {
            return file_name.chopped(suffix.size());
        }
    }
    return {};
}

void remove_database_file(const QString& database_path) {
    for (const QString& companion : database_companions(database_path)) {
        QFile::remove(companion);
    }
    QFile::remove(database_path);
}

} // namespace fenvara
