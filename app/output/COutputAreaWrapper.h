#pragma once

#include "app/output/COutputAreaView.h"
#include "app/common/EventNotify.h"

#include <QWidget>

// The output area's frame: a grey strip on top with the total number of
// output pages, "Output File: %d Pages", and the output area view below it.
// Events pass through to the view; the strip is repainted after every one.
class COutputAreaWrapper : public QWidget, public EventNotify
{
    Q_OBJECT

public:
    // The view starts this far down: a 3-pixel margin, the 31-pixel strip
    // and another 3 pixels.
    static constexpr int kViewTop = 37;
    static constexpr int kStripInset = 3;
    static constexpr int kStripHeight = 31;
    static constexpr int kTextInset = 3;

    explicit COutputAreaWrapper(QWidget* parent = nullptr);
    ~COutputAreaWrapper() override;

    void Notify(int event, void* data) override;
    // Offers a command to the view first; false when nobody handles it.
    bool OnCmdMsg(unsigned id);

    // The sum of the chosen pages of the included documents.
    static int GetTotalPageCount();
    // The strip's text for the current documents.
    static QString GetHeaderText();

    COutputAreaView& GetOutputView() { return m_outputView; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void OnSize(int cx, int cy);
    void OnPaint();

    COutputAreaView m_outputView;
};
