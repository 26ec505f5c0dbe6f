// The print preview window of the certificates and the register.
#pragma once

#include "print/PreviewPages.h"

#include <QDialog>

#include <exception>
#include <functional>

class QAction;
class QLabel;
class QSpinBox;
class QToolBar;

namespace dv {

class PreviewView;
class Report;

/// Shows the pages of a report as the printer gets them: each page in sight is painted through
/// the same page loop (printReport) when it comes into view, and only the last few are kept,
/// so a report of any length previews in the same memory. A tool bar pages through them (first,
/// previous, the page number of the page count, next, last), zooms in and out, fits the page
/// to the width or whole into the window, and prints ("Печать…", Ctrl+P) through the action
/// given, which may close the window.
///
/// Object names for tests: the actions "ActFirst", "ActPrev", "ActNext", "ActLast",
/// "ActZoomIn", "ActZoomOut", "ActFitWidth", "ActFitPage", "ActPrint", "ActClose"; the page
/// box "PageNumber", the labels "PageCount" ("из 5") and "ZoomText" ("100 %"); the pages
/// "PreviewPages".
class TFormPreview : public QDialog
{
    Q_OBJECT
public:
    using PrintAction = std::function<void(TFormPreview &window)>;

    TFormPreview(Report &report, PrintAction print, QWidget *parent = nullptr);
    ~TFormPreview() override;

    PreviewView *preview() const { return m_preview; }
    int pageCount() const;
    int currentPage() const;
    /// An error the page loop raised while the preview was painted, or the print action, thrown
    /// again here (a failure inside Qt's event dispatch cannot travel through Qt's own code).
    void rethrowPaintError();

private:
    Report &m_report;
    PrintAction m_print;
    PreviewPages m_pages;
    PreviewView *m_preview = nullptr;
    QSpinBox *m_pageNumber = nullptr;
    QLabel *m_pageCount = nullptr;
    QLabel *m_zoomText = nullptr;
    QAction *m_first = nullptr, *m_prev = nullptr, *m_next = nullptr, *m_last = nullptr;
    std::exception_ptr m_paintError;

    void buildToolBar(QToolBar *bar);
    void updateControls();
    /// "Печать…", Ctrl+P: the print action given (the print dialog, then the printer).
    void printClicked();
};

} // namespace dv
