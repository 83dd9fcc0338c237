#pragma once

#include <QString>

namespace fenvara {

enum class table_mode { shared, per_user };

// The program's settings, read from Fenvara.ini in the run folder. The file need not exist: a
// missing file or key gives the default.
struct settings {
    // Both passwords default to the same 8-digit text; the database that ships with the program is
    // keyed with it.
    static inline const QString default_password = QStringLiteral("12345678");

    QString database_password = default_password;
    QString default_admin_password = default_password;
    table_mode mode = table_mode::shared;
    // The [tables] mode value when it names neither mode: read as shared, the books that a person
    // believes apart would be shown to every account, so the start refuses it.
    QString unknown_mode;
};

QString settings_file_path(const QString& run_folder);
settings load_settings(const QString& run_folder);

} // namespace fenvara
