/*
 * Names the shared data module and loads the grid texts from traducaodevexpress.ini in the host's
 * folder.
 */
#include "TDataModule_Library.h"

#include <QDir>

TDataModule_Library::TDataModule_Library(const QString& hostFolder, QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DataModule_Library"));
    cxLocalizer.loadIfPresent(QDir(hostFolder).filePath(QStringLiteral("traducaodevexpress.ini")));
}
