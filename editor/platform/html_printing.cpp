#include "html_printing.h"

#include "code_page.h"

#include <QFile>
#include <QPrinter>
#include <QTextDocument>

bool printHtmlFile(const QString& htmlFile, QPrinter& printer)
{
    QFile file(htmlFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QTextDocument page;
    page.setHtml(CodePage::toUnicode(file.readAll()));
    page.print(&printer);
    return true;
}
