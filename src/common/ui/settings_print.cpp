/*
 * Prints a settings sheet given as HTML. PrintSettings asks for a printer through choose, hands
 * the HTML to PrintSheet, and reports a failure in a message box that names the printer or the
 * output file. SheetDate gives the local time stamp a sheet shows.
 */
#include "common/ui/settings_print.h"

#include <QDateTime>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>

namespace vane {

std::string SheetDate() {
  return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")).toStdString();
}

bool AskPrinter(QPrinter &printer, QWidget *parent) {
  QPrintDialog dialog(&printer, parent);
  dialog.setWindowTitle(QStringLiteral("Print Settings"));
  return dialog.exec() == QDialog::Accepted;
}

bool PrintSheet(const std::string &html, QPrinter &printer) {
  // With an invalid printer the document is never built, and the caller reports the failure.
  if (!printer.isValid()) {
    return false;
  }
  QTextDocument sheet;
  sheet.setHtml(QString::fromUtf8(html.data(), static_cast<qsizetype>(html.size())));
  sheet.print(&printer);
  // The document prints without saying whether the printer (or the PDF file) could be opened.
  return printer.printerState() != QPrinter::Error;
}

void PrintSettings(const std::string &html, Dialogs &dialogs, QWidget *parent,
                   const PrinterChoice &choose) {
  QPrinter printer;
  // A false from choose means the person cancelled, so nothing prints and no message appears.
  if (!choose(printer, parent)) {
    return;
  }
  if (!PrintSheet(html, printer)) {
    // An empty output file name means the sheet went to a printer; otherwise it went to a file,
    // and the message names that file.
    const std::string where = printer.outputFileName().isEmpty()
                                  ? std::string("the printer")
                                  : "the file \"" + printer.outputFileName().toStdString() + "\"";
    dialogs.MessageBox("The settings could not be printed to " + where + ".", "Error", Icon::Error,
                       Buttons::Ok);
  }
}

}  // namespace vane
