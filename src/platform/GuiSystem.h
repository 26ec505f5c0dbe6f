#pragma once

namespace dv::platform {

/// The Qt platform to draw on without showing a window (the tool's prints): "offscreen" on
/// POSIX, whose fonts come from fontconfig; on Windows the "windows" platform, which needs no
/// window shown, with the installed fonts through FreeType as on POSIX (the offscreen platform
/// there knows only font files in Qt's own folder).
const char *windowlessGuiPlatform();

/// Whether the system's font matching itself answers a Windows font name that is not installed
/// (Arial, Times New Roman) with a face of the same metrics: fontconfig does; Windows does not,
/// so there the program names the stand-in (print/FontStandIns.h).
bool systemFindsFontStandIns();

/// Whether the print dialog is the system's, which offers only installed printers and does not
/// open without one (Windows); Qt's own dialog (POSIX) also prints into a PDF file.
bool printDialogNeedsAPrinter();

} // namespace dv::platform
