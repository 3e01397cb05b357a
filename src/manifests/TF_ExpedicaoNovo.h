#pragma once

#include <QDialog>

// The shipping screen: the list of load manifests, hub of the module.
class TF_ExpedicaoNovo : public QDialog {
    Q_OBJECT
public:
    explicit TF_ExpedicaoNovo(QWidget* parent = nullptr);
};
