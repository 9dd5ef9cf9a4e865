// Renders an HTML file of the editor's (Windows-1252 text) to a printer, a PDF file included: laid
// out as a browser shows it, with rows kept whole, the headings of a long table repeated at the
// top of each page, and "Page 3 of 148" at the foot of each.
#pragma once

#include <QString>

class QPrinter;

// False when the file cannot be read.
bool printHtmlFile(const QString& htmlFile, QPrinter& printer);
