#pragma once

#include "General/UI/PngResourceImage.h"
#include "General/Util/RyRect.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <map>

class QPainter;

// The rich tip of the command bar's buttons: a picture at the left, a label
// and, below it, a description wrapped at a maximum width. A tool's text is
// the label, a line feed and the description; a text without a line feed is
// a plain one-line tip in the normal tip font, vertically centred.
//
//     tip.SetImage(330);
//     tip.AddTool(button, LoadResString(235)); // "Add File (Ctrl+O)\nAdd a file to merge"
//
// The tip shows when a registered tool asks for its tooltip (the pointer
// rests on it) and hides when the pointer leaves, a button is pressed or the
// tool is hidden or removed.
class CCommandToolTipCtrl : public QWidget
{
    Q_OBJECT

public:
    struct Params
    {
        bool balloonTooltip = false;
        bool drawIcon = true;
        bool drawDescription = true;
        bool roundedCorners = true;
        bool boldLabel = true;
        bool drawSeparator = false;
        bool visualManagerTheme = false;
        int maxDescrWidth = 200;
    };

    // The tip's colours: the desktop's classic tip background and text.
    static constexpr COLORREF kFillColor = RyRGB(255, 255, 225);
    static constexpr COLORREF kTextColor = RyRGB(0, 0, 0);
    static constexpr COLORREF kBorderColor = RyRGB(0, 0, 0);
    // Space inside the border, and between the picture and the text and
    // between the label and the description.
    static constexpr int kPaddingX = 6;
    static constexpr int kPaddingY = 5;
    static constexpr int kGap = 6;
    static constexpr int kDescriptionGap = 4;

    explicit CCommandToolTipCtrl(QWidget* owner = nullptr);
    ~CCommandToolTipCtrl() override;

    void SetParams(const Params& params) { m_params = params; }
    const Params& GetParams() const { return m_params; }

    // Loads the picture of every tip from PNG resource pngId.
    void SetImage(unsigned pngId);

    // Registers `tool` with its text, or renews its text; RelayEvent then
    // sees its events.
    void AddTool(QWidget* tool, const QString& text);
    // Forgets `tool` (and hides its tip when it is showing).
    void DelTool(QWidget* tool);
    bool HasTool(const QWidget* tool) const;
    QString GetToolText(const QWidget* tool) const;

    // Shows `text` with its top-left corner near `globalPos`; hides.
    void Popup(const QString& text, const QPoint& globalPos);
    void Pop();

    // Sets the text the tip shows and sizes the tip to it.
    void SetText(const QString& text);
    QString GetText() const { return m_text; }
    // Set by OnDrawLabel: the text after the first line feed, or empty.
    QString GetDescription() const { return m_description; }
    // Whether the label is drawn bold (a description is drawn below it).
    bool IsLabelBold() const { return m_labelBold; }

    // The picture's size; (0, 0) without one.
    QSize GetIconSize() const;
    // Draws the picture at the rectangle's top-left corner.
    bool OnDrawIcon(QPainter& painter, const RyRect& rect);
    // Splits the text into label and description and draws the label into
    // rect (or, with calcOnly, only measures it).
    QSize OnDrawLabel(QPainter& painter, const RyRect& rect, bool calcOnly);

    // The layout of the current text: where the picture, the label and the
    // description go, in tip coordinates.
    struct Layout
    {
        QSize size;
        RyRect icon;
        RyRect label;
        RyRect description;
    };
    Layout ComputeLayout();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QFont LabelFont() const;
    QFont DescriptionFont() const;
    void SplitText();

    PngResourceImage m_image;
    Params m_params;
    std::map<const QWidget*, QString> m_tools;
    QPointer<QWidget> m_shownFor;
    QString m_text;
    QString m_label;
    QString m_description;
    bool m_labelBold = false;
};
