#include "settings.h"

#include <QDir>
#include <QSettings>

namespace fenvara {

QString settings_file_path(const QString& run_folder) {
    return QDir(run_folder).filePath(QStringLiteral("Fenvara.ini"));
}

namespace {

// A key written with nothing after "=" counts as missing: an empty password would key no
// database and seed an administrator whom the login never lets in.
QString value_or_default(const QSettings& file, const QString& key, const QString& fallback) {
    const QString value = file.value(key).toString();
    return value.isEmpty() ? fallback : value;
}

} // namespace

settings load_settings(const QString& run_folder) {
    const QSettings file(settings_file_path(run_folder), QSettings::IniFormat);
    settings result;
    result.database_password =
        value_or_default(file, QStringLiteral("database/password"), result.database_password);
    result.default_admin_password = value_or_default(
        file, QStringLiteral("login/default_admin_password"), result.default_admin_password);
    // A value with a comma reads as a list, which would otherwise read as no value at all.
    const QVariant value = file.value(QStringLiteral("tables/mode"));
    const QString mode =
        (value.typeId() == QMetaType::QStringList ? value.toStringList().join(QLatin1Char(','))
                                                  : value.toString())
            .trimmed();
    if (mode.compare(QStringLiteral("per-user"), Qt::CaseInsensitive) == 0) {
        result.mode = table_mode::per_user;
    } else if (!mode.isEmpty() &&
               mode.compare(QStringLiteral("shared"), Qt::CaseInsensitive) != 0) {
        result.unknown_mode = mode;
    }
    return result;
}

} // namespace fenvara
