#include "refusal_dialog.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <unistd.h>

namespace tarnel::launcher {

void tellRefusal(const QString &sentence)
{
    std::fprintf(stderr, "%s\n", qUtf8Printable(sentence));
    std::fflush(stderr);
    if (::isatty(STDERR_FILENO) != 0)
        return;
    QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), sentence,
                    QMessageBox::Ok);
    // What a screen reader says when the dialog takes the focus.
    box.setAccessibleName(QApplication::applicationName());
    box.setAccessibleDescription(sentence);
    box.exec();
}

} // namespace tarnel::launcher
