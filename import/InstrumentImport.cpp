#include "InstrumentImport.h"

#include "AnsiText.h"
#include "Connection.h"
#include "FTDIchip.h"
#include "ImportHost.h"
#include "ObjectImport.h"

#include <QString>

namespace
{

using Message = ImportHost::Message;

// Hides the progress window and gives the cursor back however the import
// ends: normally, early, or through an error.
class ProgressGuard
{
public:
    explicit ProgressGuard(ImportHost &host) : host_(host) { host_.setHourglassCursor(); }
    ~ProgressGuard()
    {
        host_.hideProgressWindow();
        host_.restoreCursor();
    }
    ProgressGuard(const ProgressGuard &) = delete;
    ProgressGuard &operator=(const ProgressGuard &) = delete;

private:
    ImportHost &host_;
};

// The USB transfer sizes the instrument's replies are read with: small, so
// that a short reply is handed on at once.
constexpr std::uint32_t UsbTransferSize = 16;

} // namespace

InstrumentImport::InstrumentImport(tftdichip &chip, store::Connection &connection, ImportHost &host,
                                   ImportState state, platform::Clock &clock)
    : chip_(chip), connection_(connection), host_(host), state_(state), clock_(clock)
{
}

void InstrumentImport::run()
{
    openFailure_.reset();
    host_.setMessageVisible(Message::NoDevice, false);
    host_.setMessageVisible(Message::Importing, false);
    host_.setMessageVisible(Message::Error, false);
    host_.setMessageVisible(Message::InstallingDriver, false);
    host_.setMessageVisible(Message::Searching, true);
    host_.setProgress(0);
    host_.showProgressWindow();
    host_.pumpEvents();

    const int candidates = host_.searchDevices();
    host_.setMessageVisible(Message::Searching, true);
    state_.instrumentPresent = false;
    if (candidates == 0) {
        host_.setMessageVisible(Message::Searching, false);
        showNoDevice();
        return;
    }

    const ProgressGuard guard(host_);
    state_.openedSerial = state_.candidates[0];
    if (chip_.fconnected)
        chip_.closeDevice();
    host_.pumpEvents();
    openChip();
    configureChip();
    clock_.sleep(SettleAfterConfiguration);

    if (!identify())
        return;
    if (!downloadObjects())
        return;
    host_.setProgress(100);
    host_.refreshObjects();
}

void InstrumentImport::showNoDevice()
{
    host_.setMessageVisible(Message::NoDevice, true);
    host_.pumpEvents();
    clock_.sleep(MessageTime);
    host_.hideProgressWindow();
}

// A failed open is not an end in itself: every later chip call fails, the
// identify reply comes back empty and the import ends as "not connected".
// The driver's reason is kept so that the user can be told how to get in.
void InstrumentImport::openChip()
{
    if (chip_.openDeviceBySerial(state_.openedSerial))
        return;
    FT_HANDLE probe = nullptr;
    QByteArray serial = state_.openedSerial;
    const FT_STATUS status = FT_OpenEx(serial.data(), FT_OPEN_BY_SERIAL_NUMBER, &probe);
    if (status == FT_OK)
        FT_Close(probe);
    openFailure_ = status;
}

// The outcomes are not looked at: a chip that did not take a setting shows
// up as an instrument that does not answer.
void InstrumentImport::configureChip()
{
    chip_.resetDevice();
    chip_.setBaudRate(fBaud115200);
    chip_.setDataCharacteristics(fBits8, fStopBits1, fParityNone);
    chip_.setLatencyTimer(2);
    FT_SetUSBParameters(chip_.fhandle, UsbTransferSize, UsbTransferSize);
    chip_.setFlowControl(fFlowNone, 0, 0);
    chip_.setTimeouts(5, 5);
}

bool InstrumentImport::identify()
{
    const QByteArray reply =
        host_.sendCommand(QevProtocol::identifyCommand(), QevProtocol::IdentifyReplyLength);
    host_.setMessageVisible(Message::Searching, false);
    host_.pumpEvents();
    const auto identity = QevProtocol::checkIdentify(reply);
    if (!identity) {
        showNoDevice();
        return false;
    }
    host_.setMessageVisible(Message::Importing, true);
    host_.pumpEvents();
    state_.instrumentPresent = true;
    state_.firmware = identity->firmwareVersion.toLatin1();
    host_.showInstrument(identity->serialNumber, identity->firmwareVersion);
    host_.setProgress(60);
    return true;
}

bool InstrumentImport::downloadObjects()
{
    const QByteArray reply =
        host_.sendCommand(QevProtocol::objectListCommand(), QevProtocol::CollectUntilSilence);
    host_.pumpEvents();
    const auto objects = QevProtocol::splitObjectList(reply);
    if (!objects) {
        failObjectList();
        return false;
    }
    host_.setProgress(80);

    // A connection of the import's own: what the user changes in the window
    // meanwhile is committed at once on the window's connection, never held
    // back in the import's transaction.
    store::Connection importConnection;
    importConnection.open(connection_.address());
    store::ObjectImport objectImport(importConnection);
    for (const QevProtocol::ObjectEntry &entry : *objects) {
        if (host_.stopRequested())
            return false;
        const QByteArray measurements =
            host_.sendCommand(QevProtocol::measurementCommand(entry.index), QevProtocol::CollectUntilSilence);
        host_.pumpEvents();
        objectImport.store(instrumentObject(entry, measurements));
    }
    return true;
}

// What the other code pages make of the name's bytes: the name an animal
// got when it was stored under another language or regional settings.
QStringList InstrumentImport::otherSpellings(const QevProtocol::ObjectEntry &entry)
{
    QStringList spellings;
    for (const auto codePage : {AnsiText::CodePage::Windows1250, AnsiText::CodePage::Windows1251,
                                AnsiText::CodePage::Windows1252}) {
        const QString spelling = AnsiText::decode(entry.nameBytes, codePage);
        if (spelling != entry.name && !spellings.contains(spelling))
            spellings.append(spelling);
    }
    return spellings;
}

// An entry whose date or time is not a real one gives no reading.
store::InstrumentObject InstrumentImport::instrumentObject(const QevProtocol::ObjectEntry &entry,
                                                           const QByteArray &measurementReply)
{
    store::InstrumentObject object{DeviceRow, entry.index, entry.name, otherSpellings(entry), {}};
    for (const QevProtocol::MeasurementEntry &raw : QevProtocol::splitMeasurements(measurementReply)) {
        const QevProtocol::Measurement measurement = QevProtocol::decodeMeasurement(raw);
        if (measurement.timestamp)
            object.readings.append({*measurement.timestamp, measurement.result, measurement.dataValue});
    }
    return object;
}

void InstrumentImport::failObjectList()
{
    host_.setMessageVisible(Message::Importing, false);
    host_.setMessageVisible(Message::Error, true);
    host_.pumpEvents();
    clock_.sleep(MessageTime);
    host_.hideProgressWindow();
    state_.instrumentPresent = false;
    host_.restoreCursor();
}
