#pragma once

#include <QDialog>

// Generic search dialog; one instance lives for the whole module.
class TF_PesquisaGlobal5 : public QDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);
};
