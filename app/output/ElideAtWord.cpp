/*
 * Shortens a label to a pixel width by trying ever shorter prefixes, longest first: first prefixes
 * that end at a word boundary, then any prefix, and finally the ellipsis alone, which the early
 * check guarantees to fit.
 */
#include "app/output/ElideAtWord.h"

#include <QFontMetrics>

namespace {

const QString kEllipsis = QString(QChar(0x2026));

bool Fits(const QFontMetrics& metrics, const QString& text, int width)
{
    return metrics.horizontalAdvance(text) <= width;
}

} // namespace

QString ElideAtWord(const QFontMetrics& metrics, const QString& text, int width)
{
    if (Fits(metrics, text, width))
        return text;
    if (!Fits(metrics, kEllipsis, width))
        return QString();

    // 1. The longest run of whole words, walking the word ends backwards.
    for (qsizetype end = text.size() - 1; end > 0; --end) {
        const QChar c = text.at(end);
        // A cut before a space or just after a hyphen; "cross-check" can end as "cross-…".
        const bool wordEnd = c.isSpace() || text.at(end - 1) == u'-';
        if (!wordEnd)
            continue;
        // Trimming drops the spaces before the ellipsis and makes a head of only spaces empty,
        // which is skipped.
        const QString head = text.left(end).trimmed();
        if (!head.isEmpty() && Fits(metrics, head + kEllipsis, width))
            return head + kEllipsis;
    }

    // 2. No word fits whole: cut inside the first one.
    for (qsizetype end = text.size() - 1; end > 0; --end) {
        const QString head = text.left(end);
        if (Fits(metrics, head + kEllipsis, width))
            return head + kEllipsis;
    }
    return kEllipsis;
}
