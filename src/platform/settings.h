#pragma once

#include <QString>

namespace fenvara {

enum class table_mode { shared, per_user };

// The most characters that the login window's password box takes: a default administrator
// password longer than this could never be typed there.
inline constexpr int login_password_length = 10;

// The program's settings, read from Fenvara.ini in the run folder. The file need not exist: a
// missing file or key gives the default.
struct settings {
    // Both passwords default to the same 8-digit text; the database that ships with the program is
    // keyed with it.
    static inline const QString default_password = QStringLiteral("12345678");

    QString database_password = default_password;
    QString default_admin_password = default_password;
    table_mode mode = table_mode::shared;
    // The message with which the start refuses a file that cannot be taken as it stands (one that
    // cannot be read, one in neither UTF-8 nor UTF-16, a value that the INI rules would cut or
    // change, a key written twice with different values, a value that is no text, a mode that
    // names neither mode, an administrator password that the login window cannot take); empty
    // when the file can be used. Read as the defaults instead, such a file would show every book
    // to every account, or lock the administrator out of a user table seeded with a password
    // nobody can type.
    QString refusal;
};

QString settings_file_path(const QString& run_folder);
settings load_settings(const QString& run_folder);

} // namespace fenvara
