#pragma once
// The player as the desktop's media keys and media controls see it: the MPRIS interfaces
// org.mpris.MediaPlayer2 and org.mpris.MediaPlayer2.Player on the session bus. Commands go
// through the window's own actions; the window tells the service what plays.
//
// Main thread only.

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <functional>

namespace kalvena {

class MprisService : public QObject {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> play, stop, raise, quit;
        std::function<void(double)> setVolume; // 0.0 to 1.0
        // The next and previous station of the group that plays.
        std::function<void()> next, previous;
    };

    explicit MprisService(Actions actions, QObject* parent = nullptr);
    ~MprisService() override;

    // Registers on the session bus; false when there is no session bus.
    bool registerOnSessionBus();
    QString serviceName() const { return serviceName_; }

    // MPRIS's PlaybackStatus: Playing while the station is heard, Paused while the program
    // works to hear it (connecting, reconnecting, the sound server gone), Stopped else.
    enum class Status { Stopped, Paused, Playing };

    // What the window reports.
    void setStatus(Status status);
    void setTrack(const QString& station, const QString& title);
    void setVolume(double volume);

    Status status() const { return status_; }
    QString statusText() const;
    QVariantMap metadata() const;
    double volume() const { return volume_; }
    const Actions& actions() const { return actions_; }

private:
    void changed(const QString& interface, const QVariantMap& properties);

    Actions actions_;
    Status status_ = Status::Stopped;
    QString station_;
    QString title_;
    double volume_ = 0.33;
    int track_ = 0;
    QString serviceName_;
};

// org.mpris.MediaPlayer2
class MprisRootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ canQuit)
    Q_PROPERTY(bool CanRaise READ canRaise)
    Q_PROPERTY(bool HasTrackList READ hasTrackList)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ supportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ supportedMimeTypes)
public:
    explicit MprisRootAdaptor(MprisService* service);
    bool canQuit() const { return true; }
    bool canRaise() const { return true; }
    bool hasTrackList() const { return false; }
    QString identity() const { return QStringLiteral("Kalvena"); }
    QString desktopEntry() const { return QStringLiteral("kalvena"); }
    QStringList supportedUriSchemes() const { return {}; }
    QStringList supportedMimeTypes() const { return {}; }

public slots:
    void Raise();
    void Quit();

private:
    MprisService* service_;
};

// org.mpris.MediaPlayer2.Player: a radio has no position and no seeking; next and previous
// go through the stations of the group that plays.
class MprisPlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(double Rate READ rate WRITE setRate)
    Q_PROPERTY(double MinimumRate READ rate)
    Q_PROPERTY(double MaximumRate READ rate)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ volume WRITE setVolume)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(bool CanGoNext READ canSkip)
    Q_PROPERTY(bool CanGoPrevious READ canSkip)
    Q_PROPERTY(bool CanPlay READ yes)
    Q_PROPERTY(bool CanPause READ yes)
    Q_PROPERTY(bool CanSeek READ no)
    Q_PROPERTY(bool CanControl READ yes)
public:
    explicit MprisPlayerAdaptor(MprisService* service);
    QString playbackStatus() const;
    double rate() const { return 1.0; }
    void setRate(double) {}
    QVariantMap metadata() const { return service_->metadata(); }
    double volume() const { return service_->volume(); }
    void setVolume(double volume);
    qlonglong position() const { return 0; }
    bool yes() const { return true; }
    bool no() const { return false; }
    bool canSkip() const { return bool(service_->actions().next); }

public slots:
    void Play();
    void Pause();
    void PlayPause();
    void Stop();
    void Next();
    void Previous();
    void Seek(qlonglong) {}
    void SetPosition(const QDBusObjectPath&, qlonglong) {}
    void OpenUri(const QString&) {}

signals:
    void Seeked(qlonglong position);

private:
    MprisService* service_;
};

} // namespace kalvena
