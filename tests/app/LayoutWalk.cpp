/*
 * Measures the controls of a built window and records as text what a user would see go wrong: text
 * without room, controls cut off, siblings that overlap and controls that cover drawn figures.
 * Walk goes down the tree of children, handing each level the part of the window still visible
 * there, and checks the overlaps among siblings and the text of single controls on the way.
 * CheckFigures is called separately and compares pixels, not rectangles. Both add to the same
 * fault list, which nothing here empties. Walking has a side effect: it turns the pages of tab
 * widgets and leaves the last one current.
 */
#include "LayoutWalk.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTreeWidget>

#include "controls/Figure.h"

namespace {

// The doubled ampersands are parked on a private-use character first, since removing the single
// ones would take them as well. "R&&B &Mix" becomes "R&B Mix".
QString Shown(QString text) {
    // A single '&' marks the mnemonic and is not drawn; "&&" draws one.
    text.replace(QLatin1String("&&"), QString(QChar(0xE000)));
    text.remove(QLatin1Char('&'));
    text.replace(QChar(0xE000), QLatin1Char('&'));
    return text;
}

// Writes position and size, as in "42,4 110x16".
QString Rect(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QString Size(const QSize& s) { return QStringLiteral("%1x%2").arg(s.width()).arg(s.height()); }

// Controls whose children are their own parts (scroll bars, the edit of a combo box).
bool IsComposite(const QWidget& widget) {
    // These count as single controls: WalkChildren does not go into them and treats them as leaves
    // even though they have child widgets.
    return qobject_cast<const QAbstractScrollArea*>(&widget) != nullptr ||
           qobject_cast<const QComboBox*>(&widget) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(&widget) != nullptr ||
           qobject_cast<const QLineEdit*>(&widget) != nullptr ||
           qobject_cast<const QAbstractButton*>(&widget) != nullptr;
}

// A static that draws only a frame or a box around the controls it encloses.
bool IsEnclosure(const QWidget& widget) {
    // A group box always counts. A label does so only without text, picture and children, since
    // any of these would be content that another control could cover.
    if (qobject_cast<const QGroupBox*>(&widget) != nullptr) return true;
    const auto* label = qobject_cast<const QLabel*>(&widget);
    return label != nullptr && label->text().isEmpty() && label->pixmap().isNull() &&
           label->children().isEmpty();
}

// isHidden is true only for a widget hidden itself, so a control on a page that is not up yet
// still counts as shown. Windows are left out because they are walked on their own.
bool Shows(const QWidget& widget) { return !widget.isHidden() && !widget.isWindow(); }

// The size the text needs without wrapping, one line per '\n'.
QSize TextSize(const QFontMetrics& metrics, const QString& text) {
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        while (line.endsWith(QLatin1Char(' '))) line.chop(1);  // trailing blanks draw nothing
    }
    // With TextShowMnemonic the '&' of a mnemonic takes no width.
    return metrics.size(Qt::TextShowMnemonic, lines.join(QLatin1Char('\n')));
}

// A button of ours that paints its own face and centres its caption on the whole button.
bool PaintsItsOwnFace(const QAbstractButton& button) {
    // The class name is compared, not the type, because a cast would also accept derived classes.
    // A derived class without Q_OBJECT reports its base's name and is therefore treated as a
    // standard button.
    const char* name = button.metaObject()->className();
    return qstrcmp(name, "QPushButton") != 0 && qstrcmp(name, "QCheckBox") != 0 &&
           qstrcmp(name, "QRadioButton") != 0 && qstrcmp(name, "QToolButton") != 0;
}

// Children of `widget` in its parent's coordinates that reach into `area`.
bool HasChildIn(const QWidget& widget, const QRect& area) {
    // `area` is in the coordinates of the widget's parent and a child's geometry in those of the
    // widget, so the child is shifted by the widget's position before the two are compared.
    for (QObject* object : widget.children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child == nullptr || !Shows(*child)) continue;
        if (child->geometry().translated(widget.pos()).intersects(area)) return true;
    }
    return false;
}
}  // namespace

// Gives the class name, followed by the object name if there is one, as in "QLabel #title".
QString ControlName(const QWidget& control) {
    QString name = QString::fromLatin1(control.metaObject()->className());
    if (!control.objectName().isEmpty()) name += QStringLiteral(" #") + control.objectName();
    return name;
}

void LayoutWalk::Walk(QWidget& window) { WalkWindow(window); }

// The path of each fault begins with the window's title, or with its class when it has none. The
// first clip is the window's own rectangle, in its own coordinates.
void LayoutWalk::WalkWindow(QWidget& window) {
    QString title = window.windowTitle();
    if (title.isEmpty()) title = ControlName(window);
    WalkChildren(window, QStringLiteral("[") + title + QStringLiteral("]"), window.rect());
}

// `clip` is in the coordinates of the window throughout, however deep the parent lies.
void LayoutWalk::WalkChildren(QWidget& parent, const QString& path, const QRect& clip) {
    // Controls in a hidden container are not on screen together (and not laid out yet).
    if (parent.isWindow() || parent.isVisibleTo(parent.window())) CheckOverlaps(parent, path);
    // Child geometry is relative to the parent, so this offset turns it into window coordinates.
    // For a window itself it is zero.
    const QPoint origin = parent.isWindow() ? QPoint() : parent.mapTo(parent.window(), QPoint());
    for (QObject* object : parent.children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child == nullptr) continue;
        if (child->isWindow()) {
            // A dialog or floater owned by this window is read on its own, once it is up.
            if (child->isVisible()) WalkWindow(*child);
            continue;
        }
        const QString name = path + QStringLiteral(" / ") + ControlName(*child);
        // What of the control the window shows; a control wholly outside is not on screen
        // (the second band of a page shrunk to one band).
        const QRect placed = child->geometry().translated(origin);
        // The visible part becomes the clip for the next level, so it can only shrink on the way
        // down. In a window 100 wide, a control at x 80 with width 40 keeps its first 20 columns.
        const QRect seen = placed.intersected(clip);
        if (Shows(*child) && seen.isEmpty()) continue;
        // Only leaves are reported as cut off. A container may reach past the edge as long as the
        // controls in it do not.
        const bool leaf = IsComposite(*child) ||
                          child->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty();
        // A pixel or two may hide under the edge (a view placed at -1, -1 to lose its frame).
        if (Shows(*child) && leaf && !seen.adjusted(-2, -2, 2, 2).contains(placed))
            Fault(name, QStringLiteral("at %1 is cut off by the edge of its window or container")
                            .arg(Rect(child->geometry())));
        // Hidden controls are measured too, so a text that would not fit is found before the
        // control is ever shown.
        CheckText(*child, name);
        // Each page is made current before it is walked, so the positions read are those of a
        // laid-out page. The `continue` at the end keeps the general descent below from going
        // through the same pages again.
        if (auto* tabs = qobject_cast<QTabWidget*>(child)) {
            for (int i = 0; i < tabs->count(); ++i) {
                QWidget* page = tabs->widget(i);
                // A tab not yet shown has not been laid out at the tab's size.
                tabs->setCurrentIndex(i);
                // The page's rectangle is brought into window coordinates and then cut to what is
                // visible of the tab widget.
                const QRect pageSeen =
                    QRect(page->mapTo(page->window(), QPoint()), page->size()).intersected(seen);
                WalkChildren(
                    *page,
                    name + QStringLiteral(" / tab \"") + tabs->tabText(i) + QStringLiteral("\""),
                    pageSeen);
            }
            continue;
        }
        if (!IsComposite(*child)) WalkChildren(*child, name, seen);
    }
}

// The first matching kind decides how the text is measured, and kinds without a branch, such as
// spin boxes and line edits, are not measured. Sizes come from the control's own font, so they
// hold for the fonts in use during the walk.
void LayoutWalk::CheckText(QWidget& control, const QString& path) {
    const QFontMetrics metrics(control.font());
    if (auto* label = qobject_cast<QLabel*>(&control)) {
        if (label->text().isEmpty() || !label->pixmap().isNull()) return;
        // Only a label set to rich text explicitly is skipped; one with automatic format is
        // measured as plain text.
        const QString text =
            label->textFormat() == Qt::RichText ? QString() : label->text();  // plain texts only
        if (text.isEmpty()) return;
        // An indent of -1 means that none was set, so negative values count as zero. The sum is
        // taken off all four sides.
        const int margin = label->margin() + qMax(label->indent(), 0);
        const QRect room = label->contentsRect().adjusted(margin, margin, -margin, -margin);
        QSize needed;
        if (label->wordWrap()) {
            // The text is wrapped at the room's width with practically unlimited height, so too
            // many lines show as excess height. A single word wider than the room still shows as
            // excess width.
            needed = metrics
                         .boundingRect(QRect(0, 0, room.width(), 100000),
                                       Qt::TextWordWrap | int(label->alignment()), text)
                         .size();
        } else {
            needed = TextSize(metrics, text);
        }
        if (needed.width() > room.width() || needed.height() > room.height())
            Fault(
                path,
                QStringLiteral("\"%1\" needs %2 in %3").arg(text, Size(needed), Size(room.size())));
        return;
    }
    if (auto* group = qobject_cast<QGroupBox*>(&control)) {
        if (group->title().isEmpty()) return;
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        // The style decides where the title goes, so it is asked for the rectangle instead of the
        // text being measured.
        const QRect label = group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                           QStyle::SC_GroupBoxLabel, group);
        // right() is the last column inside the rectangle: in a box 100 wide a title may end at
        // 99, and 100 is already outside. The message adds 1 to give the end as a width.
        if (label.right() >= group->width())
            Fault(path, QStringLiteral("title \"%1\" ends at %2 in a width of %3")
                            .arg(group->title())
                            .arg(label.right() + 1)
                            .arg(group->width()));
        return;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(&control)) {
        const QString text = Shown(button->text());
        if (text.isEmpty()) return;
        QRect room;
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        // An icon takes its width and a gap of 4 pixels from the caption. Buttons that paint their
        // own face do not use this value.
        const int iconRoom = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        if (PaintsItsOwnFace(*button)) {
            // Its caption is drawn over the whole face and cut only at the control's edge.
            room = button->rect();
            const QSize needed = TextSize(metrics, text);
            // The height is that of the inked glyphs, not of the font's line, so a low button
            // passes as long as no stroke is cut off.
            const int glyphs = metrics.tightBoundingRect(text).height();
            if (needed.width() > room.width() || glyphs > room.height())
                Fault(path, QStringLiteral("\"%1\" needs %2x%3 in %4")
                                .arg(text)
                                .arg(needed.width())
                                .arg(glyphs)
                                .arg(Size(room.size())));
            return;
        }
        // The style knows how much the box, the circle or the bevel takes away, so each standard
        // kind asks for its own contents rectangle. What remains, such as a tool button, uses the
        // plain contents rectangle.
        if (qobject_cast<QCheckBox*>(button) != nullptr) {
            room = button->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, button);
        } else if (qobject_cast<QRadioButton*>(button) != nullptr) {
            room = button->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, button);
        } else if (qobject_cast<QPushButton*>(button) != nullptr) {
            room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        } else {
            room = button->contentsRect();
        }
        const QSize needed = TextSize(metrics, text) + QSize(iconRoom, 0);
        // Width includes the icon, while height is judged by one line of the font.
        if (needed.width() > room.width() || metrics.height() > room.height())
            Fault(
                path,
                QStringLiteral("\"%1\" needs %2 in %3").arg(text, Size(needed), Size(room.size())));
        return;
    }
    if (auto* combo = qobject_cast<QComboBox*>(&control)) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        // initFrom fills in only what all widgets share. The editable and frame flags are set by
        // hand because they can change the size of the edit field.
        option.editable = combo->isEditable();
        option.frame = combo->hasFrame();
        const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                           QStyle::SC_ComboBoxEditField, combo);
        // All entries are measured, not only the current one, because any of them can be selected
        // later.
        for (int i = 0; i < combo->count(); ++i) {
            const QString text = combo->itemText(i);
            const int width = metrics.horizontalAdvance(text);
            if (width > field.width())
                Fault(path, QStringLiteral("entry \"%1\" needs %2 px in %3")
                                .arg(text)
                                .arg(width)
                                .arg(field.width()));
        }
        return;
    }
    if (auto* tree = qobject_cast<QTreeWidget*>(&control)) {
        QStyleOptionViewItem option;
        option.initFrom(tree);
        option.font = tree->font();
        option.widget = tree;  // the view's own style lays the cell out
        // The style's small icon size serves when the tree has not been given one of its own.
        const int small = tree->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, tree);
        option.decorationSize = tree->iconSize().isValid() ? tree->iconSize() : QSize(small, small);
        option.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
        QAbstractItemModel* model = tree->model();
        // rowCount() without a parent counts the top level only, so items below it are not
        // measured.
        for (int row = 0; row < model->rowCount(); ++row) {
            for (int column = 0; column < model->columnCount(); ++column) {
                const QModelIndex index = model->index(row, column);
                const QString text = index.data(Qt::DisplayRole).toString();
                if (text.isEmpty()) continue;
                int room = tree->header()->sectionSize(column);
                // The first column loses one step of indentation to the expander, which is enough
                // because only top-level rows are read.
                if (column == 0 && tree->rootIsDecorated()) room -= tree->indentation();
                // The delegate that draws the cell gives its width, so its margins and decoration
                // are included, not just the text.
                const int needed =
                    tree->itemDelegateForIndex(index)->sizeHint(option, index).width();
                if (needed > room)
                    Fault(path, QStringLiteral("row %1 column %2 \"%3\" needs %4 px in %5")
                                    .arg(row)
                                    .arg(column)
                                    .arg(text)
                                    .arg(needed)
                                    .arg(room));
            }
        }
    }
}

void LayoutWalk::CheckOverlaps(QWidget& parent, const QString& path) {
    std::vector<QWidget*> shown;
    for (QObject* object : parent.children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child != nullptr && Shows(*child)) shown.push_back(child);
    }
    for (std::size_t a = 0; a < shown.size(); ++a) {
        // Starting at a + 1 compares each pair once and no control with itself.
        for (std::size_t b = a + 1; b < shown.size(); ++b) {
            const QRect ra = shown[a]->geometry();
            const QRect rb = shown[b]->geometry();
            if (!ra.intersects(rb)) continue;
            // An enclosure is excused only if it holds the other control completely; one that
            // crosses its border is still reported.
            if (IsEnclosure(*shown[a]) && ra.contains(rb)) continue;
            if (IsEnclosure(*shown[b]) && rb.contains(ra)) continue;
            // Containers may share an empty margin (strips laid side by side).
            const QRect common = ra.intersected(rb);
            // Two overlapping containers pass only if both have children and neither shows one
            // inside the shared area. A control without children gets no such excuse.
            if (!shown[a]->children().isEmpty() && !shown[b]->children().isEmpty() &&
                !HasChildIn(*shown[a], common) && !HasChildIn(*shown[b], common))
                continue;
            Fault(path,
                  QStringLiteral("%1 at %2 and %3 at %4 overlap")
                      .arg(ControlName(*shown[a]), Rect(ra), ControlName(*shown[b]), Rect(rb)));
        }
    }
}

// Finds figures covered by controls, by comparing what the page shows with what the figures alone
// would show. `joined` names the classes of controls that are meant to lie on a figure and are
// passed over.
void LayoutWalk::CheckFigures(QWidget& page, const std::vector<std::unique_ptr<CFigure>>& figures,
                              const QStringList& joined) {
    QString title = page.window()->windowTitle();
    const QString path = QStringLiteral("[") + title + QStringLiteral("] / ") + ControlName(page);
    // What the user sees: the page with its controls over the figures.
    const QImage shown = page.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // All figures as the page draws them, later ones over earlier ones.
    QImage all(page.size(), QImage::Format_ARGB32);
    all.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is read.
        QPainter painter(&all);
        for (const auto& figure : figures) figure->Draw(painter);
    }
    for (std::size_t n = 0; n < figures.size(); ++n) {
        // Drawn alone on a transparent image, the figure reveals which pixels are its own. Their
        // expected colour comes from `all`, so a pixel that a later figure paints over is not
        // blamed on a control.
        QImage image(page.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            figures[n]->Draw(painter);
        }
        for (QObject* object : page.children()) {
            auto* child = qobject_cast<QWidget*>(object);
            if (child == nullptr || !Shows(*child)) continue;
            if (joined.contains(QString::fromLatin1(child->metaObject()->className()))) continue;
            // Cut to the image, as a control may reach beyond the page and pixel() needs
            // coordinates inside.
            const QRect r = child->geometry().intersected(image.rect());
            int hidden = 0;
            QPoint first;
            for (int y = r.top(); y <= r.bottom(); ++y) {
                for (int x = r.left(); x <= r.right(); ++x) {
                    const QRgb drawn = all.pixel(x, y);
                    // Alpha is masked off, so only the colours count: 0xFF000080 and 0x80000080
                    // are taken as equal. A control that shows the figure's colour at a pixel
                    // hides nothing there.
                    if (qAlpha(image.pixel(x, y)) != 0 &&
                        (shown.pixel(x, y) & 0xFFFFFF) != (drawn & 0xFFFFFF))
                        if (hidden++ == 0) first = QPoint(x, y);
                }
            }
            // There is one fault for each pair of control and figure, with the number of pixels
            // and the first one found, going row by row from the top.
            if (hidden > 0)
                Fault(path, QStringLiteral("%1 at %2 hides %3 pixels of figure %4, first at %5,%6")
                                .arg(ControlName(*child), Rect(child->geometry()))
                                .arg(hidden)
                                .arg(n)
                                .arg(first.x())
                                .arg(first.y()));
        }
    }
}

// Faults are kept in the order they are found, each as the path, a colon and what is wrong.
void LayoutWalk::Fault(const QString& path, const QString& what) {
    faults_.push_back(path + QStringLiteral(": ") + what);
}
