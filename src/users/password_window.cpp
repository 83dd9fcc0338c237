/*
 * Lets the logged-in operator change the own password in a fixed-size modal dialog. The
 * constructor builds the boxes and buttons, routes Enter in the three password boxes through
 * eventFilter and wires the two buttons. It then calls init_password_window, which shows the
 * operator name and caches that operator's stored hash from 用户表. change_password checks the typed
 * texts against that cached hash and, when every check passes, writes a new hash over the row
 * found by operator name. open_password_window builds the dialog on the stack and runs it modally.
 */
#include "password_window.h"

#include "core/app_context.h"
#include "core/form_controls.h"
#include "core/refusal.h"
#include "core/spaces.h"
#include "users/stored_password.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace fenvara {

namespace {

// Each box takes at most password_width typed characters, spaces included, so the text left once
// stored_password_hash removes its blanks can never be over that limit.
QLineEdit* add_password_box(QWidget* parent, const QString& caption, const QRect& label_place,
                            const QString& name, const QRect& place) {
    auto* box =
        add_labelled(parent, caption, label_place, add_control<QLineEdit>(parent, name, place));
    box->setMaxLength(password_width);
    mask_with_asterisks(box);
    return box;
}

} // namespace

password_window::password_window(app_context& ctx) : QDialog(nullptr), m_ctx(ctx) {
    setObjectName(QStringLiteral("password_window"));
    setWindowTitle(QStringLiteral("用户密码修改"));
    setAccessibleName(windowTitle());
    setModal(true);
    setFixedSize(300, 236);
    build_controls();
    编辑框_原密码->installEventFilter(this);
    编辑框_新密码->installEventFilter(this);
    编辑框_新密码确认->installEventFilter(this);
    connect(按钮_确定修改, &QPushButton::clicked, this, [this] { change_password(); });
    connect(按钮_退出修改, &QPushButton::clicked, this, [this] { close_password_window(); });
    // Runs last because it writes to 标签_用户名 and focuses 编辑框_新密码, and both must already exist.
    init_password_window();
}

void password_window::build_controls() {
    add_label(this, QStringLiteral("用户名:"), QRect(20, 16, 90, 24));
    标签_用户名 = add_control<QLabel>(this, QStringLiteral("标签_用户名"), QRect(110, 16, 170, 24));
    标签_用户名->setAccessibleName(QStringLiteral("用户名"));
    // The operator's name is data, never markup.
    标签_用户名->setTextFormat(Qt::PlainText);
    编辑框_原密码 = add_password_box(this, QStringLiteral("原密码:"), QRect(20, 48, 90, 24),
                                     QStringLiteral("编辑框_原密码"), QRect(110, 48, 170, 24));
    add_label(this, QStringLiteral("↓ 用户密码修改为 ↓"), QRect(20, 80, 260, 24))
        ->setAlignment(Qt::AlignCenter);
    编辑框_新密码 = add_password_box(this, QStringLiteral("新密码:"), QRect(20, 112, 90, 24),
                                     QStringLiteral("编辑框_新密码"), QRect(110, 112, 170, 24));
    编辑框_新密码确认 =
        add_password_box(this, QStringLiteral("新密码确认：:"), QRect(20, 144, 90, 24),
                         QStringLiteral("编辑框_新密码确认"), QRect(110, 144, 170, 24));
    按钮_确定修改 = add_button(this, QStringLiteral("按钮_确定修改"), QStringLiteral("确定修改"),
                               QRect(50, 188, 90, 30));
    按钮_退出修改 = add_button(this, QStringLiteral("按钮_退出修改"), QStringLiteral("退出修改"),
                               QRect(160, 188, 90, 30));
    for (QPushButton* button : {按钮_确定修改, 按钮_退出修改}) {
        button->setAccessibleName(button->text());
    }
    setTabOrder(编辑框_原密码, 编辑框_新密码);
    setTabOrder(编辑框_新密码, 编辑框_新密码确认);
}

// Every Enter in the three boxes is consumed here, so it never reaches the box itself or the
// dialog.
bool password_window::eventFilter(QObject* watched, QEvent* event) {
    if (is_enter_key(event)) {
        if (watched == 编辑框_新密码确认) {
            change_password_on_enter();
        } else if (watched == 编辑框_新密码) {
            focus_password_confirmation();
        }
        // Enter in the old password box does nothing, as in the other two it does only the above.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void password_window::init_password_window() {
    标签_用户名->setText(m_ctx.login.operator_name);
    标签_用户名->setAccessibleDescription(m_ctx.login.operator_name);
    编辑框_新密码->setFocus();
    record_set& rows = m_ctx.记录集1;
    // When the query fails, m_stored_hash keeps its empty value, so the old-password check refuses
    // every text and nothing is written.
    if (rows.open(QStringLiteral("select [密码] from [用户表] where [用户名]=?"),
                  {m_ctx.login.operator_name})) {
        m_stored_hash = rows.read_text(QStringLiteral("密码"));
        rows.close();
    }
}

void password_window::change_password() {
    const QString old_password = 编辑框_原密码->text();
    // Blank-only input counts as empty: "   " cleans to "" and is refused here.
    if (remove_invisible_characters(old_password).isEmpty()) {
        refuse(m_ctx.ui, QStringLiteral("请输入原密码！"), 编辑框_原密码);
        return;
    }
    // Tested as the login tests it: the typed text, cleaned as it was stored, against the hash.
    if (!password_matches(m_stored_hash, old_password)) {
        refuse(m_ctx.ui, QStringLiteral("原密码不正确不能进行新密码修改操作！"), 编辑框_原密码);
        return;
    }
    const QString new_password = 编辑框_新密码->text();
    if (remove_invisible_characters(new_password).isEmpty()) {
        refuse(m_ctx.ui, QStringLiteral("请输入新密码！"), 编辑框_新密码);
        return;
    }
    const QString confirmation = 编辑框_新密码确认->text();
    if (remove_invisible_characters(confirmation).isEmpty()) {
        refuse(m_ctx.ui, QStringLiteral("请输入确认密码！"), 编辑框_新密码确认);
        return;
    }
    // Compared as typed, before any cleaning: "ab c" and "abc" are refused as different even
    // though both would store the same hash.
    if (new_password != confirmation) {
        编辑框_新密码确认->clear();
        refuse(m_ctx.ui, QStringLiteral("两次输入的密码不一致请检查后重新输入！"),
               编辑框_新密码确认);
        return;
    }
    // What would be stored, against what is stored: a text that differs only by spaces is the
    // same password.
    if (password_matches(m_stored_hash, new_password)) {
        编辑框_新密码->clear();
        编辑框_新密码确认->clear();
        refuse(m_ctx.ui, QStringLiteral("你输入的密码和原密码相同，如想更改请输入其他密码！"),
               编辑框_新密码);
        return;
    }
    const QString hash = stored_password_hash(new_password, m_ctx.password_hash_cost);
    connection& db = m_ctx.数据库连接1;
    // The row is found by operator name. A changes() of 0 means no row held that name, and it is
    // reported as a failure, just like an empty hash or a failed statement.
    if (hash.isEmpty() ||
        !db.execute(QStringLiteral("update [用户表] set [密码]=? where [用户名]=?"),
                    {hash, m_ctx.login.operator_name}) ||
        db.changes() == 0) {
        m_ctx.ui.message_box(QStringLiteral("密码修改失败！"));
        return;
    }
    m_ctx.ui.message_box(QStringLiteral("密码修改成功！"));
    // Only a written change closes the window; every refusal above leaves it open with focus on
    // the box to fix.
    close_password_window();
}

void password_window::change_password_on_enter() {
    change_password();
}

void password_window::focus_password_confirmation() {
    编辑框_新密码确认->setFocus();
}

void password_window::close_password_window() {
    accept();
}

// The dialog lives on this stack frame and is destroyed when run_modal returns.
void open_password_window(app_context& ctx) {
    password_window window(ctx);
    ctx.ui.run_modal(window);
}

} // namespace fenvara
