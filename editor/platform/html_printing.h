// Renders an HTML file of the editor's (Windows-1252 text) to a printer, a PDF file included.
#pragma once

#include <QString>

class QPrinter;

// False when the file cannot be read.
bool printHtmlFile(const QString& htmlFile, QPrinter& printer);
