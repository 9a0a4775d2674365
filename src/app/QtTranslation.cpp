/*
 * Switches Qt's default locale and standard dialog texts to Russian. The locale is set first and
 * stays Russian even when the translation cannot be loaded and false is returned.
 */
#include "app/QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>

namespace kelv {

bool InstallQtRussian(QCoreApplication& app) {
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    // Owned by the application: a translator must live as long as it is installed.
    auto* translator = new QTranslator(&app);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QStringLiteral("qtbase_ru"), folder)) {
        // Deleted at once, since its parent would otherwise keep the unused translator until the
        // application ends.
        delete translator;
        const QByteArray where = folder.toUtf8();
        std::fprintf(stderr,
                     "kelvadrun: Qt's Russian translation qtbase_ru.qm is not in %s (package "
                     "qt6-translations-l10n); the standard dialogs speak English\n",
                     where.constData());
        return false;
    }
    app.installTranslator(translator);
    return true;
}

}  // namespace kelv
