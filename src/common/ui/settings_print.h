#pragma once

#include <functional>
#include <string>

#include "platform/dialogs.h"

class QPrinter;
class QWidget;

namespace vane {

// Where a sheet goes: the platform's print dialog, which also offers saving as a PDF file.
// False when the person cancelled.
using PrinterChoice = std::function<bool(QPrinter &printer, QWidget *parent)>;
bool AskPrinter(QPrinter &printer, QWidget *parent);

// Prints a settings sheet (its HTML) on printer, page by page. False when the printer or the
// file could not be used.
bool PrintSheet(const std::string &html, QPrinter &printer);

// The date a sheet shows: now, in local time, as "2026-12-13 09:30".
std::string SheetDate();

// "Print Settings…": the choice of printer, then the sheet; a failure is reported.
void PrintSettings(const std::string &html, Dialogs &dialogs, QWidget *parent,
                   const PrinterChoice &choose = AskPrinter);

}  // namespace vane
