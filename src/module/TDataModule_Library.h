#pragma once

#include "Database.h"
#include "GridLocalizer.h"
#include "LanguageDispatcher.h"

#include <QObject>

// The shared data module: the shared database object, the language
// dispatcher and the grid localizer.
class TDataModule_Library : public QObject {
    Q_OBJECT
public:
    // `hostFolder`: folder of the host's executable, where the grid texts live.
    explicit TDataModule_Library(const QString& hostFolder, QObject* parent = nullptr);

    Database Database1;
    LanguageDispatcher siLangDispatcher_Main;
    GridLocalizer cxLocalizer;
};
