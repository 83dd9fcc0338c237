/*
 * Checks load_settings, which reads Fenvara.ini from a run folder into a settings value of two
 * passwords, a table mode and a refusal message that is empty when the file is taken. A table of
 * INI texts feeds two suites. One compares every field, and the refusal after "{path}" is replaced
 * by the file's real path. The other reads each taken case through QSettings and expects the same
 * values, so the program's reading and Qt's cannot drift apart. Further suites set up paths that
 * are no readable regular file and read them as the account nobody, and a last test follows a link
 * to a real file.
 */
#include "platform/settings.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fenvara::testing {
namespace {

// What load_settings yields for either password when the file is missing or does not set that key;
// the table reuses it as the expected value for every key a case leaves out.
const QString default_password = QStringLiteral("12345678");

// Writes the bytes as the whole file, creating it or cutting it to nothing first.
void write_file(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // ASSERT_TRUE in a void helper ends only this helper, marking the test failed; the calling
    // test goes on to load whatever is there.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A fresh QTemporaryDir holds no Fenvara.ini, so every field must come back at its default, with
// no refusal.
TEST(settings, a_run_folder_without_the_file_gives_the_defaults) {
    QTemporaryDir folder;
    const settings loaded = load_settings(folder.path());
    EXPECT_EQ(loaded.database_password, default_password);
    EXPECT_EQ(loaded.default_admin_password, default_password);
    EXPECT_EQ(loaded.mode, table_mode::shared);
    EXPECT_EQ(loaded.refusal, QString());
}

// One row of the INI table: the file's raw bytes and the settings and refusal that load_settings
// must give for them.
struct ini_case {
    // Doubles as the gtest name of the case through the suites' name generators, so it must be
    // unique and hold only letters, digits and underscores.
    const char* name;
    // Raw bytes rather than text, so that cases can hold UTF-16, NUL bytes or GBK bytes exactly as
    // written to disk.
    QByteArray ini;
    QString database_password;
    QString default_admin_password;
    table_mode mode;
    // The message with which the start refuses the file, "{path}" standing for the file's path;
    // empty when it is taken.
    QString refusal = {};
};

// A file that the start refuses, all settings left at their defaults.
ini_case refused(const char* name, QByteArray ini, QString refusal) {
    // Field order follows ini_case: name, bytes, both passwords at their defaults, the shared
    // mode, then the refusal.
    return {name,
            std::move(ini),
            default_password,
            default_password,
            table_mode::shared,
            std::move(refusal)};
}

// gtest prints a parameter through a PrintTo it finds in the parameter's namespace; printing only
// the name keeps failure output to the case's name instead of its raw bytes.
void PrintTo(const ini_case& c, std::ostream* os) {
    *os << c.name;
}

class settings_file : public ::testing::TestWithParam<ini_case> {};

// Each row gets its own temporary folder, so no file is left over from another case.
TEST_P(settings_file, gives_each_key_it_holds_and_the_default_for_the_rest) {
    QTemporaryDir folder;
    write_file(settings_file_path(folder.path()), GetParam().ini);
    const settings loaded = load_settings(folder.path());
    EXPECT_EQ(loaded.database_password, GetParam().database_password);
    EXPECT_EQ(loaded.default_admin_password, GetParam().default_admin_password);
    EXPECT_EQ(loaded.mode, GetParam().mode);
    // The expected refusal is copied before replace, because QString::replace changes the string
    // it is called on and GetParam() returns a const row.
    EXPECT_EQ(loaded.refusal,
              QString(GetParam().refusal)
                  .replace(QStringLiteral("{path}"), settings_file_path(folder.path())));
}

// Where the file is taken, it is read as Qt's settings read it: the INI rules that the file is
// written by are Qt's, with only the doubtful cases refused.
class taken_settings_file : public ::testing::TestWithParam<ini_case> {};

// Runs only for the rows that taken_cases keeps, so every file here is one the program accepts.
TEST_P(taken_settings_file, is_read_as_qt_settings_read_it) {
    QTemporaryDir folder;
    write_file(settings_file_path(folder.path()), GetParam().ini);
    // QSettings is given the file's path directly in IniFormat, so it reads exactly the bytes
    // write_file left there.
    const QSettings read_by_qt(settings_file_path(folder.path()), QSettings::IniFormat);
    // Finds the key case-insensitively among every key Qt read and returns the first with a
    // non-empty text, else the fallback. So "[Tables]\nMode=per-user" yields the key
    // "Tables/Mode", which matches "tables/mode", and "password=" counts as missing, as the
    // empty_values row expects.
    const auto value = [&](const QString& key, const QString& fallback) {
        for (const QString& written : read_by_qt.allKeys()) {
            const QString text = read_by_qt.value(written).toString();
            if (written.compare(key, Qt::CaseInsensitive) == 0 && !text.isEmpty()) {
                return text;
            }
        }
        return fallback;
    };
    // The two passwords are compared as texts; the mode is turned into a yes or no below.
    EXPECT_EQ(value(QStringLiteral("database/password"), default_password),
              GetParam().database_password);
    EXPECT_EQ(value(QStringLiteral("login/default_admin_password"), default_password),
              GetParam().default_admin_password);
    // Trimmed and compared without regard to case, so " PER-User " counts as per-user, as in
    // modes_in_any_letter_case; anything else, including a missing key, counts as shared.
    EXPECT_EQ(value(QStringLiteral("tables/mode"), QStringLiteral("shared"))
                      .trimmed()
                      .compare(QStringLiteral("per-user"), Qt::CaseInsensitive) == 0,
              GetParam().mode == table_mode::per_user);
}

// The refusal shared by the rows whose mode Qt would read as a non-text value; unlike the
// unknown_mode refusal, it quotes no value.
const QString mode_refused =
    QStringLiteral("设置文件 Fenvara.ini 中 [tables] mode 的值无效，只能是 shared 或 per-user。");

// The text in UTF-16 of either byte order, with its byte-order mark or without it.
enum class byte_order { little, big };

// Encodes each UTF-16 code unit as two bytes, low byte first for little and high byte first for
// big; with_mark puts U+FEFF in front. For example "[" (0x005B) gives 5B 00 little and 00 5B big,
// and the mark gives FF FE or FE FF.
QByteArray utf16(const QString& text, byte_order order, bool with_mark) {
    QByteArray bytes;
    // QString iterates code units, not characters, so a lone surrogate such as QChar(0xD800) is
    // written as is, which the half_a_surrogate_pair row depends on.
    for (const QChar c : (with_mark ? QStringLiteral("\uFEFF") : QString()) + text) {
        const char low = static_cast<char>(c.unicode() & 0xFF);
        const char high = static_cast<char>(c.unicode() >> 8);
        bytes.append(order == byte_order::little ? low : high);
        bytes.append(order == byte_order::little ? high : low);
    }
    return bytes;
}

// "管理员" as a Chinese Windows editor saves it by default (GBK).
const QByteArray gbk_admin = QByteArray("\xB9\xDC\xC0\xED\xD4\xB1");

// Start of every refusal that names a key, in the form "[section] key", rather than a line of the
// file.
QString in_the_file(const char* key) {
    return QStringLiteral("设置文件 Fenvara.ini 中 ") + QString::fromUtf8(key);
}

// Refusal for a value whose bytes are not UTF-8, built for the key given.
QString not_utf8(const char* key) {
    return in_the_file(key) +
           QStringLiteral(" 的值不是 UTF-8 文本，无法读取；请把文件存为 UTF-8 编码。");
}

QString changed(const char* key) {
    return in_the_file(key) +
           QStringLiteral(" 的值会被读成别的样子：含有 , ; \\ 或 \" 的值要整个写在双引号里，"
                          "引号里的 \\ 写成 \\\\，\" 写成 \\\"。");
}

// Refusal for a key written more than once with values that differ.
QString conflicting(const char* key) {
    return in_the_file(key) + QStringLiteral(" 写了多次且值各不相同，只能保留一个。");
}

// Refusal for a line that is none of the accepted forms; the line number counts from 1, and
// "{path}" is left for the test to replace.
QString unreadable_line(int line) {
    return QStringLiteral("设置文件“{path}”第 ") + QString::number(line) +
           QStringLiteral(" 行无法读取：每行只能是空行、以 ; 或 # 开头的注释、[节名] 或 键名=值，"
                          "名字里不能有 % \\ / ;，节名里也不能有 [ ]。");
}

// Refusal for a file as a whole that decodes as neither UTF-8 nor UTF-16, such as a cut UTF-16
// file or one holding a NUL byte.
const QString no_text_file = QStringLiteral(
    "设置文件“{path}”不是 UTF-8 或 UTF-16 文本，无法读取；请把文件存为 UTF-8 编码。");

// Refusal for a value Qt would read as something other than text, such as @ByteArray(...),
// @Rect(...), a doubled @ or an unquoted comma.
QString not_a_text(const char* key) {
    return QStringLiteral("设置文件 Fenvara.ini 中 ") + QString::fromUtf8(key) +
           QStringLiteral(" 的值无效，只能是文本；含有 , ; \\ 或 \" 的值要写在双引号里。");
}

// Rows are taken when their refusal is empty. refused() rows keep every default; the two rows with
// an eleven-character admin password are built directly, because they expect the too-long value to
// be loaded even though the file is refused. Row names double as test names and must stay unique.
std::vector<ini_case> settings_cases() {
    return {
        ini_case{"database_password", "[database]\npassword=s3cret\n", "s3cret", default_password,
                 table_mode::shared},
        ini_case{"admin_password", "[login]\ndefault_admin_password=管理员密码\n", default_password,
                 "管理员密码", table_mode::shared},
        ini_case{"per_user_mode", "[tables]\nmode=per-user\n", default_password, default_password,
                 table_mode::per_user},
        ini_case{"shared_mode", "[tables]\nmode=shared\n", default_password, default_password,
                 table_mode::shared},
        ini_case{"modes_in_any_letter_case", "[tables]\nmode= PER-User \n", default_password,
                 default_password, table_mode::per_user},
        ini_case{"shared_in_capitals", "[tables]\nmode=SHARED\n", default_password,
                 default_password, table_mode::shared},
        // Sections and keys are matched as INI files are where such settings come from.
        ini_case{"section_and_key_in_other_letter_case", "[Tables]\nMode=per-user\n",
                 default_password, default_password, table_mode::per_user},
        ini_case{"password_keys_in_other_letter_case",
                 "[DATABASE]\nPassword=abc\n[Login]\nDEFAULT_ADMIN_PASSWORD=def\n", "abc", "def",
                 table_mode::shared},
        ini_case{"one_value_in_two_spellings", "[tables]\nmode=per-user\n[TABLES]\nmode=per-user\n",
                 default_password, default_password, table_mode::per_user},
        refused("two_values_in_two_spellings", "[tables]\nmode=shared\nMode=per-user\n",
                QStringLiteral("设置文件 Fenvara.ini 中 [tables] mode "
                               "写了多次且值各不相同，只能保留一个。")),
        // A slip of the value is no mode: the start refuses it.
        refused("unknown_mode", "[tables]\nmode=per_user\n",
                QStringLiteral("设置文件 Fenvara.ini 中 [tables] mode 的值“per_user”无效，只能是 "
                               "shared 或 per-user。")),
        refused("a_mode_with_a_comma", "[tables]\nmode=per-user,shared\n",
                QStringLiteral("设置文件 Fenvara.ini 中 [tables] mode 的值“per-user,shared”无效，"
                               "只能是 shared 或 per-user。")),
        // Values that Qt reads as other than a text.
        refused("an_invalid_mode", "[tables]\nmode=@Invalid()\n", mode_refused),
        // Qt would read this quoted value as a variant of its own; its escapes refuse it first.
        refused("a_variant_mode", "[tables]\nmode=\"@Variant(\\0\\0\\0\\x2\\0\\0\\0\\0\\x1)\"\n",
                changed("[tables] mode")),
        // Qt would read "per-user" for it.
        refused("a_string_mode", "[tables]\nmode=@String(per-user)\n", mode_refused),
        // Qt would drop one of the two.
        refused("a_password_with_two_at_signs", "[database]\npassword=@@abc\n",
                not_a_text("[database] password")),
        refused("a_byte_array_password", "[database]\npassword=@ByteArray(abc)\n",
                not_a_text("[database] password")),
        refused("a_rectangle_as_admin_password", "[login]\ndefault_admin_password=@Rect(1 2 3 4)\n",
                not_a_text("[login] default_admin_password")),
        refused("an_unquoted_comma_in_a_password", "[database]\npassword=a,b\n",
                not_a_text("[database] password")),
        // The login window's password box takes 10 characters.
        ini_case{"an_admin_password_of_ten_characters",
                 "[login]\ndefault_admin_password=1234567890\n", default_password,
                 QStringLiteral("1234567890"), table_mode::shared},
        ini_case{"an_admin_password_of_eleven_characters",
                 "[login]\ndefault_admin_password=12345678901\n", default_password,
                 QStringLiteral("12345678901"), table_mode::shared,
                 QStringLiteral("设置文件 Fenvara.ini 中 [login] default_admin_password "
                                "的值无效，最多只能有 10 个字符。")},
        // The first fault found is the one told.
        ini_case{"two_faults", "[login]\ndefault_admin_password=12345678901\n[tables]\nmode=x\n",
                 default_password, QStringLiteral("12345678901"), table_mode::shared,
                 QStringLiteral("设置文件 Fenvara.ini 中 [login] default_admin_password "
                                "的值无效，最多只能有 10 个字符。")},
        ini_case{"every_key",
                 "[database]\npassword=abc\n[login]\ndefault_admin_password=def\n"
                 "[tables]\nmode=per-user\n",
                 "abc", "def", table_mode::per_user},
        ini_case{"keys_in_another_section", "[general]\npassword=abc\nmode=per-user\n",
                 default_password, default_password, table_mode::shared},
        ini_case{"empty_values_count_as_missing",
                 "[database]\npassword=\n[login]\ndefault_admin_password=\"\"\n"
                 "[tables]\nmode=\n",
                 default_password, default_password, table_mode::shared},
        // In the INI dialect a value holding , ; \ or " is written in quotes.
        ini_case{"quoted_password", "[database]\npassword=\"a,b;c\\\\d\"\n", "a,b;c\\d",
                 default_password, table_mode::shared},
        ini_case{"quoted_escapes", "[database]\npassword=\"a\\\\b\\\"c\"\n", "a\\b\"c",
                 default_password, table_mode::shared},
        ini_case{"a_quoted_semicolon", "[database]\npassword=\"ab;cd\"\n", "ab;cd",
                 default_password, table_mode::shared},
        // Values that Qt would cut or change as written.
        refused("an_unquoted_semicolon", "[database]\npassword=ab;cd\n",
                changed("[database] password")),
        refused("a_comment_after_the_mode", "[tables]\nmode=per-user ; own tables\n",
                changed("[tables] mode")),
        refused("a_backslash_outside_quotes", "[database]\npassword=ab\\cd\n",
                changed("[database] password")),
        // Qt would go on with the next line as part of the value.
        refused("a_backslash_at_the_end_of_the_line",
                "[database]\npassword=ab\\\n[tables]\nmode=per-user\n",
                changed("[database] password")),
        refused("an_unclosed_quote", "[database]\npassword=\"ab\nmode=per-user\n",
                changed("[database] password")),
        refused("quotes_inside_a_value", "[database]\npassword=ab\"cd\"\n",
                changed("[database] password")),
        refused("two_quoted_parts", "[database]\npassword=\"ab\" \"cd\"\n",
                changed("[database] password")),
        refused("another_escape_in_quotes", "[database]\npassword=\"a\\tb\"\n",
                changed("[database] password")),
        refused("a_nul_in_a_value", QByteArray("[database]\npassword=ab") + '\0' + "cd\n",
                no_text_file),
        // Keys written twice.
        refused("two_values_in_one_spelling", "[tables]\nmode=per-user\nmode=shared\n",
                conflicting("[tables] mode")),
        ini_case{"one_value_twice_in_one_spelling",
                 "[tables]\nmode=per-user\n[database]\npassword=x\n[tables]\nmode=per-user\n", "x",
                 default_password, table_mode::per_user},
        ini_case{"one_value_quoted_and_not", "[tables]\nmode=per-user\nmode=\"per-user\"\n",
                 default_password, default_password, table_mode::per_user},
        refused("an_unknown_key_twice", "[misc]\nnote=a\nNOTE=b\n", conflicting("[misc] note")),
        // Lines that Qt would pass over or read as another key.
        refused("a_line_without_equals", "[tables]\nmode per-user\n", unreadable_line(2)),
        ini_case{"hash_comments", "# my settings\n[tables]\nmode=per-user\n  #mode=shared\n",
                 default_password, default_password, table_mode::per_user},
        refused("an_unclosed_section", "[tables\nmode=per-user\n", unreadable_line(1)),
        refused("text_after_a_section", "[tables]x\nmode=per-user\n", unreadable_line(1)),
        refused("a_section_path_in_the_key", "tables/mode=per-user\n", unreadable_line(1)),
        refused("a_section_below_a_section", "[tables/mode]\nx=1\n", unreadable_line(1)),
        refused("a_percent_escape_in_a_key", "[tables]\nmo%64e=per-user\n", unreadable_line(2)),
        refused("a_semicolon_in_a_key", "[tables]\nmo;de=per-user\n", unreadable_line(2)),
        refused("an_empty_key", "[tables]\n=per-user\n", unreadable_line(2)),
        ini_case{"comments_blank_lines_and_windows_line_ends",
                 "; Fenvara\r\n\r\n  ; mode\r\n[tables]\r\nmode=per-user\r\n", default_password,
                 default_password, table_mode::per_user},
        ini_case{"old_mac_line_ends", "[tables]\rmode=per-user\r[database]\rpassword=x\r", "x",
                 default_password, table_mode::per_user},
        ini_case{"a_key_before_any_section", "note=x\n[tables]\nmode=per-user\n", default_password,
                 default_password, table_mode::per_user},
        // Encodings: UTF-8 with its mark, UTF-16 of either order with and without it.
        ini_case{"utf8_with_its_mark", "\xEF\xBB\xBF[tables]\nmode=per-user\n", default_password,
                 default_password, table_mode::per_user},
        ini_case{"utf16_le_with_its_mark",
                 utf16(QStringLiteral("[tables]\r\nmode=per-user\r\n[login]\r\n"
                                      "default_admin_password=管理员密码\r\n"),
                       byte_order::little, true),
                 default_password, QStringLiteral("管理员密码"), table_mode::per_user},
        ini_case{"utf16_le_without_its_mark",
                 utf16(QStringLiteral("[tables]\nmode=per-user\n"), byte_order::little, false),
                 default_password, default_password, table_mode::per_user},
        ini_case{"utf16_be_with_its_mark",
                 utf16(QStringLiteral("[tables]\nmode=per-user\n"), byte_order::big, true),
                 default_password, default_password, table_mode::per_user},
        ini_case{"utf16_be_without_its_mark",
                 utf16(QStringLiteral("[tables]\nmode=per-user\n"), byte_order::big, false),
                 default_password, default_password, table_mode::per_user},
        refused("utf16_rules_as_utf8",
                utf16(QStringLiteral("[database]\npassword=ab;cd\n"), byte_order::little, true),
                changed("[database] password")),
        ini_case{
            "utf16_cut_in_half_a_character",
            utf16(QStringLiteral("[tables]\nmode=per-user\n"), byte_order::little, true).chopped(1),
            default_password, default_password, table_mode::shared, no_text_file},
        refused("utf16_with_half_a_surrogate_pair",
                utf16(QStringLiteral("[tables]\nmode=per-user\n") + QChar(0xD800),
                      byte_order::little, false),
                no_text_file),
        // Bytes that are no UTF-8: the key is named where it can be.
        refused("a_gbk_admin_password", "[login]\ndefault_admin_password=" + gbk_admin + "\n",
                not_utf8("[login] default_admin_password")),
        refused("a_gbk_value_of_another_key", "[misc]\nnote=" + gbk_admin + "\n",
                not_utf8("[misc] note")),
        refused("a_gbk_key", "[misc]\n" + gbk_admin + "=x\n",
                QStringLiteral("设置文件“{path}”第 2 行不是 UTF-8 文本，无法读取；请把文件存为 "
                               "UTF-8 编码。")),
        refused("a_gbk_section", "[" + gbk_admin + "]\nx=1\n",
                QStringLiteral("设置文件“{path}”第 1 行不是 UTF-8 文本，无法读取；请把文件存为 "
                               "UTF-8 编码。")),
        // Qt reads past a comment, whatever its bytes.
        ini_case{"a_gbk_comment", "; " + gbk_admin + "\n[tables]\nmode=per-user\n",
                 default_password, default_password, table_mode::per_user}};
}

// Only rows that are taken and hold no NUL byte are compared with QSettings. Every UTF-16 row
// holds NUL bytes, since its ASCII characters have a zero byte, so this test is what keeps UTF-16
// out, as the remark on the second suite says.
std::vector<ini_case> taken_cases() {
    std::vector<ini_case> taken;
    std::ranges::copy_if(settings_cases(), std::back_inserter(taken), [](const ini_case& c) {
        // Refused rows are left out, since QSettings has no way to refuse a file and would read
        // something for each.
        return c.refusal.isEmpty() && !c.ini.contains('\0');
    });
    return taken;
}

// The generator turns each row's name into the test's name, so a failure names the INI case.
INSTANTIATE_TEST_SUITE_P(cases, settings_file, ::testing::ValuesIn(settings_cases()),
                         [](const auto& info) { return std::string(info.param.name); });
// Files that Qt's settings read too: UTF-16 is not among them.
INSTANTIATE_TEST_SUITE_P(cases, taken_settings_file, ::testing::ValuesIn(taken_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// While it lives, this thread opens files as the account nobody: root reads a file without read
// permission all the same, nobody does not.
class as_nobody {
public:
    // Only root can switch its file-system uid; other runs keep their own, and m_works stays true,
    // since an unprivileged account is already held back by a file's permissions.
    as_nobody() {
        if (::geteuid() == 0) {
            // setfsuid returns the uid in force before the call, which the destructor puts back.
            m_previous = ::setfsuid(nobody);
            // setfsuid reports no error. Calling it again with the same uid returns the uid now in
            // force, so getting nobody back shows that the first switch took.
            m_works = ::setfsuid(nobody) == static_cast<int>(nobody);
        }
    }
    // Undoes the switch only when the constructor made one, which m_previous marks by being
    // non-negative.
    ~as_nobody() {
        if (m_previous >= 0) {
            ::setfsuid(static_cast<uid_t>(m_previous));
        }
    }
    // Copying is barred, because two copies would each put the old uid back.
    as_nobody(const as_nobody&) = delete;
    as_nobody& operator=(const as_nobody&) = delete;
    // False only when running as root and the switch did not take; the test then skips rather than
    // passing by reading as root.
    bool works() const { return m_works; }

private:
    // The uid the guard switches to.
    static constexpr uid_t nobody = 65534;
    // Stays -1 unless the constructor ran setfsuid; an int because setfsuid returns one.
    int m_previous = -1;
    // Starts true so that runs not as root go ahead under their own account.
    bool m_works = true;
};

// A Fenvara.ini that is there but cannot be read as a text file is refused, never read as the
// defaults; a FIFO is not even opened, since the open would wait for a writer.
struct file_kind_case {
    // Names the gtest case through the generator in the instantiation.
    const char* name;
    // Turns the Fenvara.ini path into the kind of thing the case is about; called before the
    // switch to nobody, so it runs with the test's own rights.
    std::function<void(const QString& ini)> arrange;
};

void PrintTo(const file_kind_case& c, std::ostream* os) {
    *os << c.name;
}

class unreadable_settings_file : public ::testing::TestWithParam<file_kind_case> {};

// The file is set up, then loaded as nobody, so only the file's own kind and permission can make
// the load fail.
TEST_P(unreadable_settings_file, is_refused_with_a_message_that_names_it) {
    QTemporaryDir folder;
    // Others may look into the folder, so that only the file's own permission can stop them.
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
    // The path load_settings will look at; each arrange puts something other than a readable
    // regular file there.
    const QString ini = settings_file_path(folder.path());
    GetParam().arrange(ini);

    // Declared outside the block so the result outlives the guard; the expectations then run after
    // the file-system uid is back.
    settings loaded;
    {
        // The guard lives only as long as the load, so QTemporaryDir later cleans up under the
        // test's own account.
        const as_nobody reader;
        if (!reader.works()) {
            // GTEST_SKIP returns from the test body, and the guard's destructor still undoes the
            // switch.
            GTEST_SKIP() << "this thread cannot open files as another account";
        }
        loaded = load_settings(folder.path());
    }
    // The refusal names the file by its full path, which differs for every run.
    EXPECT_EQ(loaded.refusal, QStringLiteral("设置文件“") + ini +
                                  QStringLiteral("”无法读取，它只能是可以读取的普通文本文件。"));
    // Even where the file says per-user, the mode stays shared, so nothing of an unreadable file
    // is taken.
    EXPECT_EQ(loaded.mode, table_mode::shared);
}

// Content that, if read at all, would turn the mode to per-user and show up in the result.
void write_per_user(const QString& file_path) {
    write_file(file_path, "[tables]\nmode=per-user\n");
}

INSTANTIATE_TEST_SUITE_P(
    cases, unreadable_settings_file,
    ::testing::Values(
        file_kind_case{"without_read_permission",
                       [](const QString& ini) {
                           // The file holds per-user, so a load that read it anyway would be
                           // caught by the mode check.
                           write_per_user(ini);
                           // Leaves only the owner's write bit: no account may read it, and nobody
                           // is not even the owner.
                           ASSERT_TRUE(QFile::setPermissions(ini, QFileDevice::WriteOwner));
                       }},
        file_kind_case{"a_folder",
                       [](const QString& ini) {
                           // A folder under the file's name: it exists, but it is no file to read.
                           ASSERT_TRUE(QDir().mkdir(ini));
                       }},
        file_kind_case{"a_fifo",
                       [](const QString& ini) {
                           // A FIFO opened for reading would block until a writer appears, so the
                           // load must refuse it without opening it.
                           ASSERT_EQ(::mkfifo(QFile::encodeName(ini).constData(), 0644), 0);
                       }},
        file_kind_case{"a_link_that_leads_nowhere",
                       [](const QString& ini) {
                           // A dangling link: the name exists as a link, but there is no file
                           // behind it.
                           ASSERT_TRUE(QFile::link(ini + QStringLiteral(".gone"), ini));
                       }},
        file_kind_case{"a_link_to_itself",
                       [](const QString& ini) {
                           // A link to its own name, which the system cannot resolve to any file.
                           ASSERT_TRUE(QFile::link(ini, ini));
                       }}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike a dangling link, a link that reaches a regular file is followed and its file read like
// any other.
TEST(settings, a_file_reached_through_a_link_is_read) {
    QTemporaryDir folder;
    const QString kept = QDir(folder.path()).filePath(QStringLiteral("kept.ini"));
    write_per_user(kept);
    // Fenvara.ini is only a link to kept.ini; a per-user mode shows that the bytes behind the link
    // were read.
    ASSERT_TRUE(QFile::link(kept, settings_file_path(folder.path())));
    const settings loaded = load_settings(folder.path());
    EXPECT_EQ(loaded.refusal, QString());
    EXPECT_EQ(loaded.mode, table_mode::per_user);
}

} // namespace
} // namespace fenvara::testing
