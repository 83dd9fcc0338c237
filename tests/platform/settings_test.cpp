#include "platform/settings.h"
#include "support/qt_printers.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace fenvara::testing {
namespace {

const QString default_password = QStringLiteral("12345678");

TEST(settings, a_run_folder_without_the_file_gives_the_defaults) {
    QTemporaryDir folder;
    const settings loaded = load_settings(folder.path());
    EXPECT_EQ(loaded.database_password, default_password);
    EXPECT_EQ(loaded.default_admin_password, default_password);
    EXPECT_EQ(loaded.mode, table_mode::shared);
}

struct ini_case {
    const char* name;
    const char* ini;
    QString database_password;
    QString default_admin_password;
    table_mode mode;
    QString unknown_mode = {};
};

void PrintTo(const ini_case& c, std::ostream* os) {
    *os << c.name;
}

class settings_file : public ::testing::TestWithParam<ini_case> {};

TEST_P(settings_file, gives_each_key_it_holds_and_the_default_for_the_rest) {
    QTemporaryDir folder;
    {
        QFile file(settings_file_path(folder.path()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(GetParam().ini);
    }
    const settings loaded = load_settings(folder.path());
    EXPECT_EQ(loaded.database_password, GetParam().database_password);
    EXPECT_EQ(loaded.default_admin_password, GetParam().default_admin_password);
    EXPECT_EQ(loaded.mode, GetParam().mode);
    EXPECT_EQ(loaded.unknown_mode, GetParam().unknown_mode);
}

INSTANTIATE_TEST_SUITE_P(
    cases, settings_file,
    ::testing::Values(ini_case{"database_password", "[database]\npassword=s3cret\n", "s3cret",
                               default_password, table_mode::shared},
                      ini_case{"admin_password", "[login]\ndefault_admin_password=管理员密码\n",
                               default_password, "管理员密码", table_mode::shared},
                      ini_case{"per_user_mode", "[tables]\nmode=per-user\n", default_password,
                               default_password, table_mode::per_user},
                      ini_case{"shared_mode", "[tables]\nmode=shared\n", default_password,
                               default_password, table_mode::shared},
                      ini_case{"modes_in_any_letter_case", "[tables]\nmode= PER-User \n",
                               default_password, default_password, table_mode::per_user},
                      ini_case{"shared_in_capitals", "[tables]\nmode=SHARED\n", default_password,
                               default_password, table_mode::shared},
                      // A slip of the value is no mode: the start refuses it.
                      ini_case{"unknown_mode", "[tables]\nmode=per_user\n", default_password,
                               default_password, table_mode::shared, "per_user"},
                      ini_case{"a_mode_with_a_comma", "[tables]\nmode=per-user,shared\n",
                               default_password, default_password, table_mode::shared,
                               "per-user,shared"},
                      ini_case{"every_key",
                               "[database]\npassword=abc\n[login]\ndefault_admin_password=def\n"
                               "[tables]\nmode=per-user\n",
                               "abc", "def", table_mode::per_user},
                      ini_case{"keys_in_another_section",
                               "[general]\npassword=abc\nmode=per-user\n", default_password,
                               default_password, table_mode::shared},
                      ini_case{"empty_values_count_as_missing",
                               "[database]\npassword=\n[login]\ndefault_admin_password=\"\"\n"
                               "[tables]\nmode=\n",
                               default_password, default_password, table_mode::shared},
                      // In the INI dialect a value holding , ; \ or " is written in quotes.
                      ini_case{"quoted_password", "[database]\npassword=\"a,b;c\\\\d\"\n",
                               "a,b;c\\d", default_password, table_mode::shared}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace fenvara::testing
