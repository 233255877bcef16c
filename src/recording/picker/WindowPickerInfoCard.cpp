/*
 * Builds and paints the card that describes one window and offers actions on it. showWindow()
 * compares the window and the accessibility grant with what is on display and calls rebuild() only
 * when something differs. rebuild() throws the whole content widget away and makes a new one,
 * reading the font scale, colours and translations afresh. The buttons do no work of their own:
 * they call the functions in actions_, and an empty function makes the click do nothing.
 */
#include "recording/picker/WindowPickerInfoCard.h"

#include "platform/Workspace.h"
#include "platform/linux/DesktopEntries.h"
#include "services/localization/LocalizationCenter.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "ui/controls/ColorOpacity.h"
#include "ui/controls/RoundedSurface.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioFlowLayout.h"
#include "ui/controls/ToolIconBadge.h"
#include "ui/icons/StudioIcons.h"
#include "ui/pages/StatusColors.h"

#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>

namespace {

constexpr int cardWidth = 360;
constexpr int iconSide = 34;

// Pairs a preset with its label; the labels are not passed through the translation lookup.
struct PresetButton {
    WindowResizePreset preset;
    const char* label;
};
// The order and the short labels the card shows.
constexpr std::array<PresetButton, 5> presetButtons{{
    {WindowResizePreset::large16x9, "16:9"},
    {WindowResizePreset::hd16x9, "16:9 HD"},
    {WindowResizePreset::vertical9x16, "9:16"},
    {WindowResizePreset::classic4x3, "4:3"},
    {WindowResizePreset::square1x1, "1:1"},
}};

bool isDark() { return ThemeManager::shared().preferredColorScheme() == ColorScheme::dark; }
QColor primaryText() { return isDark() ? QColor(245, 245, 247) : QColor(28, 28, 30); }
QColor secondaryText() { return isDark() ? QColor(235, 235, 245, 153) : QColor(60, 60, 67, 153); }

// The icon the window carries, else its application's desktop-entry icon.
QPixmap applicationIcon(qint32 pid)
{
    QImage image = Workspace::shared().windowIcon(pid);
    if (image.isNull()) {
        const auto app = Workspace::shared().runningApplication(pid);
        // The process may have ended or may have no identifier, and then there is no desktop entry
        // to look for.
        if (app && app->bundleIdentifier) {
            if (const DesktopEntries::Found entry = DesktopEntries::shared().byId(*app->bundleIdentifier)) {
                // A desktop entry's icon is either an absolute path or a name to look up in the
                // icon theme.
                const QIcon icon = QFileInfo(entry->icon).isAbsolute() ? QIcon(entry->icon)
                                                                      : QIcon::fromTheme(entry->icon);
                if (!icon.isNull())
                    return icon.pixmap(iconSide, iconSide);
            }
        }
        // A null pixmap tells rebuild() to draw the generic badge instead.
        return {};
    }
    return QPixmap::fromImage(image.scaled(iconSide, iconSide, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

QLabel* textLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    // palette() gives read access only, so the changed copy has to be set back on the label.
    label->setPalette(palette);
    // Window titles come from other applications; as plain text, a title such as "<b>Notes</b>"
    // appears literally instead of being read as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

WindowPickerInfoCard::WindowPickerInfoCard(const ToolTheme& theme, Actions actions, QWidget* parent)
    : QWidget(parent)
    , theme_(theme)
    , actions_(std::move(actions))
{
    setObjectName(QStringLiteral("WindowPickerInfoCard"));
    setAttribute(Qt::WA_TranslucentBackground);
    // With the width fixed, the adjustSize() at the end of rebuild() can change only the height.
    setFixedWidth(cardWidth);
    auto* outer = new QVBoxLayout(this);
    // This layout holds just the content widget, which brings its own margins of 14, so none are
    // added here.
    outer->setContentsMargins(0, 0, 0, 0);
}

QString WindowPickerInfoCard::sizeText(const QRectF& frame)
{
    // The conversion cuts fractions off rather than rounding: a width of 1280.9 reads 1280.
    return QString::number(qint64(frame.width())) + QStringLiteral(" \u00D7 ") + QString::number(qint64(frame.height()));
}

// Empty until the first showWindow(), as the pill is made in rebuild().
QString WindowPickerInfoCard::sizePillText() const { return sizePill_ ? sizePill_->text() : QString(); }

void WindowPickerInfoCard::showWindow(const WindowPickerOverlay::PickableWindow& window, bool accessibilityGranted)
{
    // Repeated calls for an unchanged window must not rebuild, or a button could be replaced
    // between its press and its release and lose the click. built_ makes the first call go through
    // even if the window equals the default-constructed shown_.
    if (built_ && window == shown_ && accessibilityGranted == granted_)
        return;
    shown_ = window;
    granted_ = accessibilityGranted;
    built_ = true;
    rebuild();
}

void WindowPickerInfoCard::rebuild()
{
    // A preset button may be what asked for this; its row goes once the click is done.
    if (content_) {
        // The old content stays in the layout until the event loop deletes it. Hidden, it takes no
        // room there, so the new content gets the whole card.
        content_->hide();
        content_->deleteLater();
    }
    // All rows are made under this widget, so deleting it clears them together. sizePill_ points
    // into it and is set again further down in the same run.
    content_ = new QWidget(this);
    layout()->addWidget(content_);
    const double scale = ThemeManager::shared().fontScale();
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(10);

    // Header: icon, name and title, size pill.
    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    const QPixmap icon = applicationIcon(shown_.pid);
    if (icon.isNull()) {
        header->addWidget(new ToolIconBadge(QStringLiteral("macwindow"), theme_, iconSide, false, content_));
    } else {
        auto* iconLabel = new QLabel(content_);
        iconLabel->setFixedSize(iconSide, iconSide);
        iconLabel->setPixmap(icon);
        iconLabel->setScaledContents(true);
        header->addWidget(iconLabel);
    }
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    names->addWidget(textLabel(shown_.appName, studioFont(StudioTextStyle::cardTitle, scale), primaryText(), content_));
    // A title of nothing but spaces counts as none and gets no row.
    const QString title = shown_.title.trimmed();
    if (!title.isEmpty()) {
        QLabel* titleLabel = textLabel(title, studioFont(StudioTextStyle::caption, scale), secondaryText(), content_);
        // Keeps a long title from pushing the size pill out of the fixed card width.
        titleLabel->setMaximumWidth(200);
        names->addWidget(titleLabel);
    }
    header->addLayout(names, 1);
    header->addSpacing(8);
    sizePill_ = textLabel(sizeText(shown_.frame),
                          studioFont(StudioTextStyle::caption, scale, QFont::DemiBold, std::nullopt, true),
                          theme_.primary, content_);
    sizePill_->setObjectName(QStringLiteral("WindowPickerSizePill"));
    sizePill_->setContentsMargins(8, 4, 8, 4);
    sizePill_->setAutoFillBackground(false);
    // The pill's background is the theme colour at an alpha of 36 out of 255, behind text in the
    // same colour at full strength.
    sizePill_->setStyleSheet(QStringLiteral("background: rgba(%1, %2, %3, 36); border-radius: 9px;")
                                 .arg(theme_.primary.red())
                                 .arg(theme_.primary.green())
                                 .arg(theme_.primary.blue()));
    header->addWidget(sizePill_);
    column->addLayout(header);

    auto* divider = new QFrame(content_);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: rgba(128, 128, 128, 102);"));
    column->addWidget(divider);

    // Resizing other windows needs the accessibility grant, so without it the row offers the way
    // to get it instead of the presets.
    if (granted_) {
        auto* presets = new QWidget(content_);
        auto* flow = new StudioFlowLayout(6, 6, StudioFlowLayout::Alignment::leading, presets);
        flow->setContentsMargins(0, 0, 0, 0);
        flow->addWidget(textLabel(localized(QStringLiteral("Resize:")),
                                  studioFont(StudioTextStyle::micro, scale, QFont::DemiBold), secondaryText(),
                                  presets));
        for (const PresetButton& entry : presetButtons) {
            auto* button = new StudioButton(QString::fromUtf8(entry.label),
                                            StudioSecondaryButtonStyle{false, theme_.primary, false}, presets);
            button->setControlSize(StudioControlSize::mini);
            button->setFocusPolicy(Qt::NoFocus);
            // The preset is copied into the connection, while actions_ is read at the moment of
            // the click.
            connect(button, &QAbstractButton::clicked, this, [this, preset = entry.preset] {
                if (actions_.resize)
                    actions_.resize(preset);
            });
            flow->addWidget(button);
        }
        column->addWidget(presets);
    } else {
        auto* grantRow = new QHBoxLayout;
        grantRow->setSpacing(8);
        const QColor orange = StatusColors::orange(ThemeManager::shared().preferredColorScheme());
        auto* shield = new QLabel(content_);
        shield->setPixmap(QPixmap::fromImage(StudioIcons::image(QStringLiteral("lock.shield"), 14, orange)));
        grantRow->addWidget(shield);
        auto* grant = new QPushButton(localized(QStringLiteral("Enable Accessibility to resize windows")), content_);
        grant->setObjectName(QStringLiteral("WindowPickerGrantButton"));
        grant->setFlat(true);
        grant->setFocusPolicy(Qt::NoFocus);
        grant->setFont(studioFont(StudioTextStyle::caption, scale, QFont::Medium));
        grant->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 0; text-align: left; }")
                                 .arg(orange.name()));
        grant->setCursor(Qt::PointingHandCursor);
        connect(grant, &QAbstractButton::clicked, this, [this] {
            if (actions_.openAccessibility)
                actions_.openAccessibility();
        });
        grantRow->addWidget(grant, 1);
        column->addLayout(grantRow);
    }

    auto* actionsRow = new QHBoxLayout;
    actionsRow->setSpacing(8);
    auto* recordNow = new StudioButton(localized(QStringLiteral("Record Now")), StudioPrimaryButtonStyle{theme_, false},
                                       content_);
    recordNow->setObjectName(QStringLiteral("WindowPickerRecordNow"));
    recordNow->setSymbol(QStringLiteral("record.circle.fill"));
    auto* select = new StudioButton(localized(QStringLiteral("Select")),
                                    StudioSecondaryButtonStyle{false, theme_.primary, false}, content_);
    select->setObjectName(QStringLiteral("WindowPickerSelect"));
    for (StudioButton* button : {recordNow, select}) {
        button->setControlSize(StudioControlSize::small);
        // A click on either button leaves the keyboard focus where it was.
        button->setFocusPolicy(Qt::NoFocus);
    }
    connect(recordNow, &QAbstractButton::clicked, this, [this] {
        // The id is read at the click, so it names the window the card shows then. The flag is the
        // only difference between the two buttons: true asks to start recording at once, false
        // only selects.
        if (actions_.pick)
            actions_.pick(shown_.id, true);
    });
    connect(select, &QAbstractButton::clicked, this, [this] {
        if (actions_.pick)
            actions_.pick(shown_.id, false);
    });
    actionsRow->addWidget(recordNow);
    actionsRow->addWidget(select);
    actionsRow->addStretch(1);
    column->addLayout(actionsRow);

    // A child added to a parent that is already visible stays hidden until it is shown. This must
    // come before adjustSize(), because the layout leaves hidden widgets out of the height.
    content_->show();
    adjustSize();
    update();
}

void WindowPickerInfoCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset of half a pixel keeps the antialiased rim within the widget.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The fill is slightly translucent, 245 of 255, and the area outside the rounded corners stays
    // unpainted.
    RoundedSurface::fill(p, card, 16, {isDark() ? QColor(38, 38, 42, 245) : QColor(246, 246, 248, 245)});
    RoundedSurface::strokeInside(p, card, 16, QColor(255, 255, 255, 61), 1);
}

void WindowPickerInfoCard::mousePressEvent(QMouseEvent* event)
{
    // A press on the card is not a press on the dimmed screen below it.
    event->accept();
}
