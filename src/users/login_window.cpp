#include "login_window.h"

#include "core/app_context.h"
#include "core/form_controls.h"
#include "core/ledger_view.h"
#include "core/main_frame.h"
#include "core/refusal.h"
#include "core/schema.h"
#include "core/spaces.h"
#include "core/user_names.h"
#include "core/working_database.h"
#include "platform/settings.h"
#include "users/login_artwork.h"
#include "users/stored_password.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace fenvara {

namespace {

QPushButton* make_picture_button(QWidget* parent, const QString& name, const QPixmap& picture,
                                 const QRect& place) {
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setIcon(picture);
    button->setIconSize(picture.size());
    button->setFlat(true);
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    button->setGeometry(place);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    return button;
}

} // namespace

login_window::login_window(app_context& ctx, login_reason reason)
    : QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint), m_ctx(ctx), m_reason(reason) {
    setObjectName(QStringLiteral("login_window"));
    setFixedSize(500, 211);
    setModal(true);
    // The window has no caption; readers announce it by what it is for.
    setAccessibleName(QStringLiteral("登录"));

    标签1 = new QLabel(this);
    标签1->setObjectName(QStringLiteral("标签1"));
    标签1->setGeometry(0, 0, 500, 211);
    标签1->setPixmap(login_artwork());
    标签1->setAccessibleName(QStringLiteral("Fenvara 家庭理财"));

    组合框_用户名 = new QComboBox(this);
    组合框_用户名->setObjectName(QStringLiteral("组合框_用户名"));
    组合框_用户名->setEditable(true);
    // A typed name is looked up, never added to the list.
    组合框_用户名->setInsertPolicy(QComboBox::NoInsert);
    // Nor completed: Qt's inline completion would turn a typed name into a longer listed one
    // ("an" into "ann"), and the login would look up a name nobody typed.
    组合框_用户名->setCompleter(nullptr);
    组合框_用户名->setGeometry(180, 88, 200, 26);
    // The user table holds names and passwords of at most 10 characters.
    组合框_用户名->lineEdit()->setMaxLength(10);
    // The captions of the two fields are drawn on the artwork, not written in labels.
    name_for_readers(组合框_用户名, QStringLiteral("用户名"));

    编辑框1 = new QLineEdit(this);
    编辑框1->setObjectName(QStringLiteral("编辑框1"));
    mask_with_asterisks(编辑框1);
    编辑框1->setGeometry(180, 123, 200, 26);
    // The start refuses a default administrator password longer than this box takes.
    编辑框1->setMaxLength(login_password_length);
    name_for_readers(编辑框1, QStringLiteral("密码"));

    图形按钮1 = make_picture_button(this, QStringLiteral("图形按钮1"), confirm_button_picture(),
                                    QRect(395, 104, 72, 30));
    图形按钮2 = make_picture_button(this, QStringLiteral("图形按钮2"), cross_button_picture(),
                                    QRect(468, 8, 24, 24));
    // The two picture buttons are read by what their pictures show.
    name_for_readers(图形按钮1, QStringLiteral("确定"));
    name_for_readers(图形按钮2, QStringLiteral("取消"));

    透明标签_密码提示 = new QLabel(this);
    透明标签_密码提示->setObjectName(QStringLiteral("透明标签_密码提示"));
    透明标签_密码提示->setGeometry(110, 166, 360, 22);
    透明标签_密码提示->setAttribute(Qt::WA_TranslucentBackground);
    // The default password is a setting: shown as typed, never read as markup.
    透明标签_密码提示->setTextFormat(Qt::PlainText);
    透明标签_密码提示->setText(QStringLiteral("系统管理员初始密码：") +
                               ctx.config.default_admin_password);

    connect(图形按钮1, &QPushButton::clicked, this, [this] { log_in(); });
    connect(图形按钮2, &QPushButton::clicked, this, [this] { cancel_login(); });
    组合框_用户名->installEventFilter(this);
    组合框_用户名->lineEdit()->installEventFilter(this);
    编辑框1->installEventFilter(this);
    setTabOrder(组合框_用户名, 编辑框1);

    init_login_window();
}

void login_window::init_login_window() {
    if (m_ctx.frame != nullptr) {
        m_ctx.frame->remove_tray_icon();
    }
    record_set& users = m_ctx.记录集1;
    users.open_table(user_table);
    组合框_用户名->clear();
    users.move_first();
    const int count = users.record_count();
    for (int i = 0; i < count; ++i) {
        const qint64 id = users.read_int(QStringLiteral("编号"));
        const QString name = users.read_text(QStringLiteral("用户名"));
        if (组合框_用户名->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
            组合框_用户名->addItem(name, id);
        }
        users.move_next();
    }
    if (组合框_用户名->count() >= 2) {
        // A hidden label keeps its text for screen readers, which still read it.
        透明标签_密码提示->hide();
        透明标签_密码提示->clear();
    }
    users.close();
    组合框_用户名->setCurrentIndex(-1);
    组合框_用户名->setEditText(QString());
    编辑框1->clear();
    组合框_用户名->setFocus();
}

int login_window::count_matching_users(const QString& name, const QString& password) {
    record_set& rows = m_ctx.记录集1;
    if (!rows.open(QStringLiteral("SELECT [密码] FROM [用户表] WHERE [用户名]=?"), {name})) {
        return 0;
    }
    int matches = 0;
    const int count = rows.record_count();
    for (int i = 0; i < count; ++i) {
        if (password_matches(rows.read_text(0), password)) {
            ++matches;
        }
        rows.move_next();
    }
    rows.close();
    return matches;
}

void login_window::log_in() {
    const QString name = 组合框_用户名->currentText();
    if (name.isEmpty()) {
        m_ctx.ui.message_box(QStringLiteral("请选择用户名！"));
        组合框_用户名->setFocus();
        return;
    }
    const QString password = 编辑框1->text();
    if (password.isEmpty()) {
        m_ctx.ui.message_box(QStringLiteral("请输入密码！"));
        编辑框1->setFocus();
        return;
    }
    if (!m_ctx.记录集1.open_table(user_table)) {
        m_ctx.ui.message_box(QStringLiteral("数据库记录集打开失败！"));
        return;
    }
    m_ctx.记录集1.close();
    if (count_matching_users(name, password) <= 0) {
        m_ctx.ui.message_box(QStringLiteral("输入的密码不正确，请重新输入！"));
        编辑框1->clear();
        编辑框1->setFocus();
        return;
    }

    // Without the blanks, as every version has made it: an account stored with an invisible
    // character by an earlier version keeps its own book and tables.
    const QString operator_name = remove_all_spaces(name);
    // An account made while the tables were shared may be one whose tables SQLite keeps for
    // itself now that each user has his own: it would log in to a book that no save can reach.
    if (names_reserved_tables(operator_name, m_ctx.login.tables_mode)) {
        refuse(m_ctx.ui, user_name_refusal(user_name_fault::reserved_table_name), 组合框_用户名);
        return;
    }

    login_state& login = m_ctx.login;
    // The login that ends is over from here: a window of it that is being closed, or that is
    // waiting on a question or amid a run, acts on nothing more.
    ++login.login_count;
    // A question of that login still open answers Cancel, whoever would answer it now.
    m_ctx.ui.end_open_questions();
    if (m_ctx.frame != nullptr) {
        // No window of the login that ends may stay: one left open would write rows, or show
        // them, as the previous operator while another one works.
        m_ctx.frame->close_task_windows(*this);
        m_ctx.frame->show_tray_icon();
    }
    login.grid_built = false;
    login.operator_name = operator_name;
    login.tables = get_table_names_for_user(login.operator_name, login.tables_mode);
    // The name as typed decides the administrator's view here, as the login always has.
    open_ledger_view(m_ctx, name == administrator_name);
    login.loaded_row_count = m_ctx.记录集1.record_count();
    fill_ledger_grid(m_ctx, true);
    leave();
}

void login_window::log_in_on_enter() {
    log_in();
}

void login_window::focus_login_password() {
    编辑框1->setFocus();
}

void login_window::cancel_login() {
    if (m_reason == login_reason::start_up) {
        pack_working_database(m_ctx);
        m_ctx.ui.end_program(0);
    }
    leave();
}

void login_window::leave() {
    m_leaving = true;
    done(QDialog::Accepted);
}

bool login_window::eventFilter(QObject* watched, QEvent* event) {
    if (is_enter_key(event)) {
        if (watched == 编辑框1) {
            log_in_on_enter();
            return true;
        }
        if (watched == 组合框_用户名 || watched == 组合框_用户名->lineEdit()) {
            focus_login_password();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void login_window::keyPressEvent(QKeyEvent* event) {
    // Esc and Enter belong to the two fields; the window is left only through its two buttons.
    if (event->key() == Qt::Key_Escape || is_enter_key(event)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void login_window::closeEvent(QCloseEvent* event) {
    if (!m_leaving) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void log_in_again(app_context& ctx) {
    login_window window(ctx, login_reason::re_login);
    ctx.ui.run_modal(window);
    provision_user_tables(ctx);
}

} // namespace fenvara
