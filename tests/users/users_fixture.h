#pragma once

#include "platform/password_hash.h"
#include "support/menu_items.h"
#include "support/qt_printers.h"
#include "support/test_program.h"
#include "support/typing.h"
#include "users/login_window.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

namespace fenvara::testing {

// A row of the user table as a person knows it: the name and the password that opens it.
struct user_row {
    QString name;
    QString password;
};

// Each row of the user table in key order: its name and which of the candidate passwords its
// stored hash verifies ("?" when none does).
inline std::vector<std::pair<QString, QString>> user_rows(test_program& program,
                                                          const QStringList& candidates) {
    std::vector<std::pair<QString, QString>> rows;
    for (const QStringList& row :
         program.query(QStringLiteral("select [用户名],[密码] from [用户表] order by [编号]"))) {
        QString opens = QStringLiteral("?");
        for (const QString& candidate : candidates) {
            if (verify_password(row.at(1), candidate)) {
                opens = candidate;
                break;
            }
        }
        rows.emplace_back(row.at(0), opens);
    }
    return rows;
}

inline std::vector<std::pair<QString, QString>> as_pairs(const std::vector<user_row>& rows) {
    std::vector<std::pair<QString, QString>> pairs;
    for (const user_row& row : rows) {
        pairs.emplace_back(row.name, row.password);
    }
    return pairs;
}

// The modal window that the menu item opens, worked through its form by the steps and then left
// through the form's way out when it is still open.
template <typename Form>
void with_window(test_program& program, const QString& window_name, const QString& menu_item,
                 std::function<void(Form&)> steps) {
    program.ui.on_modal(window_name, [steps = std::move(steps)](QDialog& window) {
        Form form(window);
        if (!form.complete()) {
            ADD_FAILURE() << "the window lacks one of its named controls";
            window.hide();
            return;
        }
        steps(form);
        if (window.isVisible()) {
            form.leave_window();
        }
    });
    trigger_menu_item(program, menu_item);
}

inline bool focus_is_on(QDialog& window, const QWidget* control) {
    const QWidget* focus = window.focusWidget();
    return focus != nullptr && (focus == control || control->isAncestorOf(focus));
}

inline std::string focus_name(QDialog& window) {
    const QWidget* focus = window.focusWidget();
    return focus == nullptr ? "nothing" : focus->objectName().toStdString();
}

// Select all and delete, then type.
inline void retype(QLineEdit* box, const QString& text) {
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    type_text(box, text);
}

// 重新登录 with this name and password. A refused password is answered by the message and the
// login cancelled, so the current login stays.
inline void try_login(test_program& program, const QString& name, const QString& password,
                      bool accepted) {
    if (!accepted) {
        program.ui.expect_message(QStringLiteral("输入的密码不正确，请重新输入！"));
    }
    program.ui.on_modal(QStringLiteral("login_window"), [&](QDialog& window) {
        auto& login = static_cast<login_window&>(window);
        log_in_through(login, name, password);
        if (window.isVisible()) {
            QTest::mouseClick(login.图形按钮2, Qt::LeftButton);
        }
    });
    program.window().findChild<QAction*>(QStringLiteral("重新登录"))->trigger();
}

} // namespace fenvara::testing
