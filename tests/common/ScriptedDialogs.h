// Dialogs for tests: answers questions from scripted queues and records every call, so a test
// can drive a command that asks, and then assert what was asked, warned or reported.
//
//   dv::test::ScriptedDialogs dialogs;          // installed as appDialogs() while it lives
//   dialogs.confirms = {true};                  // the first question is answered OK
//   form.N5Click();
//   EXPECT_EQ(dialogs.count(dv::test::DialogKind::Confirm), 1);
//   EXPECT_EQ(dialogs.last().text, QStringLiteral("Удалить физическое лицо ?"));
//
// A question with no scripted answer is answered Cancel (folder: none, printer: cancelled) and
// counted in unscripted(), so a test sees an unexpected question.
#pragma once

#include "ui/Dialogs.h"

#include <QPrinter>
#include <QString>
#include <QStringList>

#include <deque>
#include <optional>
#include <ostream>
#include <vector>

namespace dv::test {

enum class DialogKind { Confirm, Inform, Warn, Error, ChooseFolder, ChoosePrinter, ChooseFile, AskText, ChooseFiles, Report, ChooseNewFolder };

struct DialogCall
{
    DialogKind kind;
    QString caption;    ///< inform and error: the caption asked for; others empty
    QString text;       ///< the message, or the prompt of the folder chooser
    bool cancelIsDefault = false;
    QString startFolder = {};   ///< the folder choosers: the folder they open at
};

class ScriptedDialogs : public dv::ui::Dialogs
{
public:
    explicit ScriptedDialogs(bool install = true) : m_installed(install)
    {
        if (install)
            dv::ui::setAppDialogs(this);
    }
    ~ScriptedDialogs() override
    {
        if (m_installed)
            dv::ui::setAppDialogs(nullptr);
    }
    ScriptedDialogs(const ScriptedDialogs &) = delete;
    ScriptedDialogs &operator=(const ScriptedDialogs &) = delete;

    std::deque<bool> confirms;                 ///< answers to confirm(): true is OK
    std::deque<QString> folders;               ///< answers to chooseFolder(): "" is cancelled
    std::deque<std::optional<int>> printers;   ///< copies chosen, or nothing for cancelled
    std::deque<QString> files;                 ///< answers to chooseFile(): "" is cancelled
    std::deque<QString> answers;               ///< answers to askText(): "" is cancelled
    std::deque<QString> newFolders;            ///< answers to chooseNewFolder(): "" is cancelled

    std::deque<QStringList> fileLists;         ///< answers to chooseFiles(): empty is cancelled
    std::deque<bool> reports;                  ///< answers to showReport() that ask: true is the accept button

    std::vector<DialogCall> calls;

    QStringList chooseFiles(const QString &prompt, const QString &, const QString &) override
    {
        calls.push_back({DialogKind::ChooseFiles, {}, prompt});
        if (fileLists.empty()) {
            ++m_unscripted;
            return {};
        }
        QStringList f = fileLists.front();
        fileLists.pop_front();
        return f;
    }
    /// Recorded with the caption and the text; one that only informs takes no answer.
    bool showReport(const QString &caption, const QString &text, const QString &acceptText) override
    {
        calls.push_back({DialogKind::Report, caption, text});
        if (acceptText.isEmpty())
            return false;
        if (reports.empty()) {
            ++m_unscripted;
            return false;
        }
        bool a = reports.front();
        reports.pop_front();
        return a;
    }

    bool confirm(const QString &text, bool cancelIsDefault) override
    {
        calls.push_back({DialogKind::Confirm, {}, text, cancelIsDefault});
        if (confirms.empty()) {
            ++m_unscripted;
            return false;
        }
        bool a = confirms.front();
        confirms.pop_front();
        return a;
    }
    void inform(const QString &caption, const QString &text) override
    {
        calls.push_back({DialogKind::Inform, caption, text});
    }
    void warn(const QString &text) override { calls.push_back({DialogKind::Warn, {}, text}); }
    void error(const QString &text, const QString &caption) override
    {
        calls.push_back({DialogKind::Error, caption, text});
    }
    QString chooseFolder(const QString &prompt, const QString &startFolder) override
    {
        calls.push_back({DialogKind::ChooseFolder, {}, prompt, false, startFolder});
        if (folders.empty()) {
            ++m_unscripted;
            return {};
        }
        QString f = folders.front();
        folders.pop_front();
        return f;
    }
    QString chooseFile(const QString &prompt, const QString &, const QString &) override
    {
        return next(DialogKind::ChooseFile, prompt, files);
    }
    QString chooseNewFolder(const QString &prompt, const QString &, const QString &) override
    {
        return next(DialogKind::ChooseNewFolder, prompt, newFolders);
    }
    QString askText(const QString &caption, const QString &label, const QString &) override
    {
        calls.push_back({DialogKind::AskText, caption, label});
        if (answers.empty()) {
            ++m_unscripted;
            return {};
        }
        QString a = answers.front();
        answers.pop_front();
        return a;
    }
    bool choosePrinter(QPrinter &, int &copies) override
    {
        calls.push_back({DialogKind::ChoosePrinter, {}, {}});
        if (printers.empty()) {
            ++m_unscripted;
            return false;
        }
        auto a = printers.front();
        printers.pop_front();
        if (!a)
            return false;
        copies = *a;
        return true;
    }

    int count(DialogKind kind) const
    {
        int n = 0;
        for (const auto &c : calls)
            n += c.kind == kind;
        return n;
    }
    /// The texts of the calls of one kind, in order.
    QStringList texts(DialogKind kind) const
    {
        QStringList out;
        for (const auto &c : calls)
            if (c.kind == kind)
                out << c.text;
        return out;
    }
    /// The last call (a Warn with an empty text when there was none).
    DialogCall last() const { return calls.empty() ? DialogCall{DialogKind::Warn, {}, {}} : calls.back(); }
    /// Questions asked that had no scripted answer.
    int unscripted() const { return m_unscripted; }
    void clear()
    {
        calls.clear();
        m_unscripted = 0;
    }

private:
    bool m_installed;

    QString next(DialogKind kind, const QString &prompt, std::deque<QString> &queue)
    {
        calls.push_back({kind, {}, prompt});
        if (queue.empty()) {
            ++m_unscripted;
            return {};
        }
        QString f = queue.front();
        queue.pop_front();
        return f;
    }
    int m_unscripted = 0;
};

inline std::ostream &operator<<(std::ostream &os, DialogKind k)
{
    static const char *names[] = {"Confirm", "Inform", "Warn", "Error", "ChooseFolder", "ChoosePrinter",
                                  "ChooseFile", "AskText", "ChooseFiles", "Report", "ChooseNewFolder"};
    return os << names[int(k)];
}

} // namespace dv::test
