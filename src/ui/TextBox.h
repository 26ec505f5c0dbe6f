// A plain text box (not bound to a field) that holds only what code page 1251 can store.
#pragma once

#include "ui/KeyFilter.h"

#include <QLineEdit>

#include <optional>
#include <string>

namespace dv::ui {

/// Typed characters go through a key filter (1251 only, an optional key set, optional
/// capitals); pasted text loses the characters 1251 cannot hold, with a beep.
class TextBox : public QLineEdit
{
    Q_OBJECT
public:
    explicit TextBox(QWidget *parent = nullptr);

    void setUpperCase(bool on) { m_filter->setUpperCase(on); }
    void setKeyPredicate(KeyFilter::Predicate p) { m_filter->setPredicate(std::move(p)); }
    KeyFilter *keyFilter() const { return m_filter; }

    /// The text in code page 1251.
    std::string text1251() const;
    void setText1251(const std::string &cp1251);

private:
    KeyFilter *m_filter;
};

} // namespace dv::ui
