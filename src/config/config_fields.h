// The one list of CONFIG.REC's fields: VisitConfigFields calls the visitor once per field with
// its name, offset and member, in file order. Decoding, encoding and the field-by-field dump
// are visitors over it, so the layout is written down once.
#pragma once

#include "config/config_layout.h"
#include "config/config_record.h"

namespace mx {

// Visitor interface (duck-typed):
//   Real(name, offset, double&)                 48-bit real
//   Text(name, offset, width, std::string&)     length byte + width characters
//   U8(name, offset, uint8_t&)  I8(name, offset, int8_t&)
//   U16(name, offset, uint16_t&) I16(name, offset, int16_t&)
//   Char(name, offset, uint8_t&)                one raw character
template <class C, class V>
void VisitConfigFields(C& c, V&& v) {
  namespace L = config_layout;
  // The record type C is const for encoding and dumping and plain for decoding, so one list serves
  // both directions. Calls go in rising offset order, and a new field needs its call at the
  // matching place.
  v.Real("StationLatitude", L::kStationLatitude, c.StationLatitude);
  v.Real("StationLongitude", L::kStationLongitude, c.StationLongitude);
  // The longitude letter comes first here, at offset 12, although the two numbers above start with
  // the latitude.
  v.Text("StationLongitudeDir", L::kStationLongitudeDir, 1, c.StationLongitudeDir);
  v.Text("StationLatitudeDir", L::kStationLatitudeDir, 1, c.StationLatitudeDir);
  v.Text("DigitalModePref", L::kDigitalModePref, 1, c.DigitalModePref);
  v.I16("UtcOffset", L::kUtcOffset, c.UtcOffset);
  v.Text("DefaultBand", L::kDefaultBand, 3, c.DefaultBand);
  v.Text("DefaultMode", L::kDefaultMode, 3, c.DefaultMode);
  v.Text("SecondMode", L::kSecondMode, 3, c.SecondMode);
  v.Text("DefaultPower", L::kDefaultPower, 4, c.DefaultPower);
  v.U16("EditForeground", L::kEditForeground, c.EditForeground);
  v.U16("EditBackground", L::kEditBackground, c.EditBackground);
  v.Text("StartInUtc", L::kStartInUtc, 3, c.StartInUtc);
  v.Text("AmModeColumn", L::kAmModeColumn, 1, c.AmModeColumn);
  v.Text("OfferQslLabel", L::kOfferQslLabel, 1, c.OfferQslLabel);
  // The preceding text ends at offset 48 and this byte is at 59. The ten bytes between are never
  // visited, so they live only in the record's raw bytes.
  v.U8("ForceMonochrome", L::kForceMonochrome, c.ForceMonochrome);
  v.U8("AskAmbiguousCountry", L::kAskAmbiguousCountry, c.AskAmbiguousCountry);
  v.U8("AutopilotOffAtStart", L::kAutopilotOffAtStart, c.AutopilotOffAtStart);
  v.U8("VisitAddressFields", L::kVisitAddressFields, c.VisitAddressFields);
  v.U8("RadioEnabled", L::kRadioEnabled, c.RadioEnabled);
  v.U16("ReportSetting1", L::kReportSetting1, c.ReportSetting1);
  v.U16("ReportSetting2", L::kReportSetting2, c.ReportSetting2);
  v.U16("RadioPort", L::kRadioPort, c.RadioPort);
  v.U16("RadioDelay", L::kRadioDelay, c.RadioDelay);
  // The length byte at 76 plus 31 characters reach offset 107, right before the printer port at
  // 108.
  v.Text("PrinterCodes", L::kPrinterCodes, L::kPrinterCodesMax, c.PrinterCodes);
  // This is one bare character without a length byte, so the next text starts at 109, not 110.
  v.Char("PrinterPort", L::kPrinterPort, c.PrinterPort);
  v.Text("DateOrder", L::kDateOrder, 1, c.DateOrder);
  v.Text("RadioFamily", L::kRadioFamily, 1, c.RadioFamily);
  v.Text("ErrorBeep", L::kErrorBeep, 1, c.ErrorBeep);
  v.Text("ExplodingWindows", L::kExplodingWindows, 1, c.ExplodingWindows);
  v.Text("CountryPromptAtCall", L::kCountryPromptAtCall, 1, c.CountryPromptAtCall);
  v.U16("RadioBaud", L::kRadioBaud, c.RadioBaud);
  v.U16("RadioStopBits", L::kRadioStopBits, c.RadioStopBits);
  v.I8("RadioParity", L::kRadioParity, c.RadioParity);
  v.U8("RadioVariant", L::kRadioVariant, c.RadioVariant);
  // Text 30 takes 31 bytes, 125 to 155, and the next field follows at 156.
  v.Text("ExternalProgram", L::kExternalProgram, 30, c.ExternalProgram);
  v.U16("RadioPortAddress", L::kRadioPortAddress, c.RadioPortAddress);
  v.U8("RadioIrq", L::kRadioIrq, c.RadioIrq);
  v.U16("TncPortAddress", L::kTncPortAddress, c.TncPortAddress);
  v.U8("TncIrq", L::kTncIrq, c.TncIrq);
  v.I8("TncParity", L::kTncParity, c.TncParity);
  v.U8("TncStopBits", L::kTncStopBits, c.TncStopBits);
  v.U8("TncEnabled", L::kTncEnabled, c.TncEnabled);
  v.U16("TncBaud", L::kTncBaud, c.TncBaud);
  v.U16("TncPort", L::kTncPort, c.TncPort);
  // Each flag takes two bytes and each band four, CW before SSB. Band 3 SSB is at 169 + 8 + 2 =
  // 179 and goes to index 5. The last flag, band 11 SSB, fills 211 and 212, leaving 213 unvisited.
  for (int b = 1; b <= kSpotBands; ++b)
    for (int m = 1; m <= 2; ++m)
      v.Text(m == 1 ? "SpotAlerts CW" : "SpotAlerts SSB",
             L::kSpotAlerts + 4 * (b - 1) + 2 * (m - 1), 1,
             c.SpotAlerts[static_cast<size_t>(2 * (b - 1) + (m - 1))]);
  v.Char("SpotRule", L::kSpotRule, c.SpotRule);
  v.Text("SpotConfirmedRule", L::kSpotConfirmedRule, 1, c.SpotConfirmedRule);
  v.Text("SpotMarker", L::kSpotMarker, 5, c.SpotMarker);
  v.U8("SpotCallWord", L::kSpotCallWord, c.SpotCallWord);
  v.U8("SpotFreqWord", L::kSpotFreqWord, c.SpotFreqWord);
  v.U8("RadioTerminator", L::kRadioTerminator, c.RadioTerminator);
  v.U8("RadioAutoInfo", L::kRadioAutoInfo, c.RadioAutoInfo);
  // The step of 7 is a length byte plus six characters. The fifth entry starts at 229 + 28 = 257
  // and ends at 263, so the band frequencies begin at 264. Entries share one name, and only the
  // offset tells them apart in a dump.
  for (size_t i = 0; i < 5; ++i)
    v.Text("SatelliteFreqs", L::kSatelliteFreqs + 7 * i, 6, c.SatelliteFreqs[i]);
  // Index i holds band number i + 1. The fifteenth entry starts at 264 + 98 = 362 and ends at 368.
  for (size_t i = 0; i < 15; ++i) v.Text("BandFreqs", L::kBandFreqs + 7 * i, 6, c.BandFreqs[i]);
  // Text 65 takes 66 bytes, 369 to 434, which closes the 435-byte record exactly.
  v.Text("DataDirectory", L::kDataDirectory, 65, c.DataDirectory);
}

}  // namespace mx
