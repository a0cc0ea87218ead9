#pragma once

#include <QDialog>

#include <memory>

namespace records {
class Trends;
}

namespace Ui {
class TrendWindow;
}

class QChartView;

// A character's trends: the score and the net coins of every play with the recent average of
// each skill level, charted, and a table of figures per level. It only shows what it is
// given; the caller reads the record file, into trends reduced to chartColumns().
class TrendWindow : public QDialog
{
    Q_OBJECT

public:
    TrendWindow(const QString &name, const records::Trends &trends, QWidget *parent = nullptr);
    ~TrendWindow() override;

    // The pixel columns the charts' series are reduced to, for a window shown over this widget.
    static int chartColumns(const QWidget *over);

private:
    void fillTable(const records::Trends &trends);

    const std::unique_ptr<Ui::TrendWindow> m_ui;
};
