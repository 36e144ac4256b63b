/*
 * Adjusts filled output options to follow a probed source video in a fixed order: the aspect
 * first, then, for outputs with pictures, the rate, the DVD standard, the frame's orientation and
 * last the picture's place. Every helper edits the same TOutputOptions, so each later step sees
 * what the earlier ones wrote; PlacePicture works on the size OrientFrame may have turned.
 * ReadSourceVideo probes a file whose entry the list did not probe.
 */
#include "tasks/SourceFitting.h"

#include <cmath>

#include "media/AVProbe.h"
#include "profiles/catalogue/FormatCatalogue.h"
#include "tasks/mapping/FrameRateText.h"
#include "tasks/mapping/TaskFields.h"

namespace {

constexpr std::string_view kLetterBox = "LetterBox";
constexpr double kStandardShape = 4.0 / 3, kWideShape = 16.0 / 9;

bool IsDisc(SettingTable table) {
  return table == SettingTable::VideoCd || table == SettingTable::SuperVideoCd ||
         table == SettingTable::Dvd;
}

// Phones and players, whose decoders stop at television rates.
bool IsDevice(const CatalogueEntry& format) {
  return format.group == FormatGroup::Device || format.table == SettingTable::ThreeGP;
}

// The shape disc players show a disc's frame in: 4:3, or on a DVD 16:9 for a picture
// nearer that.
double DiscFrameShape(SettingTable table, double pictureShape) {
  if (table != SettingTable::Dvd) return kStandardShape;
  // The threshold is the geometric mean of 4:3 and 16:9, about 1.54: a 1.5 picture gets 4:3, a 1.6
  // picture 16:9.
  return pictureShape >= std::sqrt(kStandardShape * kWideShape) ? kWideShape : kStandardShape;
}

// Exact comparison holds because DiscFrameShape returns one of the two constants unchanged.
std::string DiscAspectText(double shape) { return shape == kWideShape ? "16:9" : "4:3"; }

void FitRate(const CatalogueEntry* format, const SourceVideo& source, TOutputOptions& o) {
  std::optional<FrameRate> rate = SourceFrameRate(source.nominalRate, source.averageRate);
  if (!rate) return;
  if (format != nullptr && IsDevice(*format)) {
    // Unevenly timed pictures are capped rather than divided, since no divisor keeps them evenly
    // spaced.
    rate = VariableFrameRate(source.nominalRate, source.averageRate)
               ? CappedFrameRate(*rate, source.nominalRate, kDeviceFrameRateLimit)
               : LimitedFrameRate(*rate, kDeviceFrameRateLimit);
  }
  SetRate(o, EncoderFrameRate(*rate, o.VideoCodec));
}

void FitDvdStandard(bool autoRate, const std::optional<SourceVideo>& source, TOutputOptions& o) {
  const std::optional<FrameRate> rate =
      autoRate ? (source ? SourceFrameRate(source->nominalRate, source->averageRate) : std::nullopt)
               : RateOf(o);
  // With an auto rate the standard follows the source's rate, not what FitRate wrote, and the
  // standard's rate then replaces FitRate's; a chosen frame size stays.
  const TvStandard standard = StandardOfRate(rate);
  if (o.FrameSize.empty()) o.FrameSize = StandardDvdFrameSize(standard);
  if (autoRate) SetRate(o, StandardFrameRate(standard));
}

// A size from the box stands as the source does. A device's or a disc's frame is what its
// players take, and stays.
void OrientFrame(const CatalogueEntry* format, const SourceVideo& source, TOutputOptions& o) {
  if (format != nullptr && (IsDevice(*format) || IsDisc(format->table))) return;
  const std::optional<FrameSize> frame = ParseFrameSize(o.FrameSize);
  if (!frame) return;
  // Display aspect first, else the shown width over height, else 0 when the height is unknown.
  const double shape =
      source.displayAspect > 0
          ? source.displayAspect
          : (source.shown.height > 0 ? static_cast<double>(source.shown.width) / source.shown.height
                                     : 0.0);
  o.FrameSize = FrameSizeOptionText(OrientedLike(*frame, shape));
}

void PlacePicture(const CatalogueEntry* format, const SourceVideo& source, bool letterBox,
                  TOutputOptions& o) {
  const std::optional<double> shape = AspectValue(o.AspectRatio);
  if (!shape) return;
  const bool sourceSized = o.FrameSize.empty();
  // Without a chosen size the frame is the source's shown size.
  const std::optional<FrameSize> frame =
      sourceSized ? std::optional<FrameSize>(source.shown) : ParseFrameSize(o.FrameSize);
  // A size the engine refuses is left for it to refuse.
  if (!frame || frame->width <= 0 || frame->height <= 0) return;
  const bool disc = format != nullptr && IsDisc(format->table);
  // A disc frame's shape is how players show it, not its pixel ratio: 720x576 on a 16:9 DVD counts
  // as 16/9, not 1.25.
  const double frameShape = disc ? DiscFrameShape(format->table, *shape)
                                 : static_cast<double>(frame->width) / frame->height;
  // Unlike shapes without bars: the frame carries the picture's shape, already set.
  if (SameShape(*shape, frameShape) || !letterBox) return;
  if (sourceSized) {
    // A source-sized frame is widened or narrowed to square pixels at the source height, and the
    // aspect becomes that size's own ratio.
    const FrameSize square = SquarePixelFrame(*shape, frame->height);
    o.FrameSize = FrameSizeOptionText(square);
    o.AspectRatio = std::to_string(square.width) + ":" + std::to_string(square.height);
    return;
  }
  // Odd frames get no bars.
  if (frame->width % 2 != 0 || frame->height % 2 != 0) return;
  const PicturePlace place = FitInside(*shape, *frame, frameShape);
  o.FrameSize = FrameSizeOptionText({place.width, place.height});
  // Sides without a bar stay unset, as without bars.
  const auto pad = [](int bar) { return bar > 0 ? bar : -1; };
  o.PadTop = pad(place.top);
  o.PadBottom = pad(place.bottom);
  o.PadLeft = pad(place.left);
  o.PadRight = pad(place.right);
  // Outside discs the aspect is the whole padded frame's ratio.
  o.AspectRatio = disc ? DiscAspectText(frameShape)
                       : std::to_string(frame->width) + ":" + std::to_string(frame->height);
}

}  // namespace

std::optional<SourceVideo> ReadSourceVideo(const std::string& path) {
  TAVProbe probe;
  if (!probe.Open(path) || probe.VideoStreamCount() <= 0) return std::nullopt;
  TVideoStreamInfo video;
  probe.GetVideoInfo(video);
  return SourceVideoOf(video);
}

std::optional<FrameRate> RateOf(const TOutputOptions& o) {
  // Either term zero or negative gives none.
  if (o.FrameRateNum <= 0 || o.FrameRateDen <= 0) return std::nullopt;
  return FrameRate{o.FrameRateNum, o.FrameRateDen};
}

void SetRate(TOutputOptions& o, FrameRate rate) {
  // Clears the text so that only the numbers carry the rate.
  o.FrameRate.clear();
  o.FrameRateNum = rate.num;
  o.FrameRateDen = rate.den;
}

void FitOutputToSource(const CatalogueEntry* format, const SettingsModel& model,
                       const std::optional<SourceVideo>& source, std::string_view videoSizeColumn,
                       TOutputOptions& o) {
  // Set even for outputs without video; an unknown source passes 0 as its aspect.
  o.AspectRatio = AspectRatioText(model.ComboAspectRatio.SelectedRow(), videoSizeColumn,
                                  source ? source->displayAspect : 0.0);
  if (o.DisableVideo) return;
  const bool autoRate = IsAutoFrameRate(model.ComboVideoFramerate.Text());
  if (autoRate && source) FitRate(format, *source, o);
  if (format != nullptr && format->table == SettingTable::Dvd) FitDvdStandard(autoRate, source, o);
  if (source) OrientFrame(format, *source, o);
  if (source) PlacePicture(format, *source, model.ComboLetterBox.Text() == kLetterBox, o);
}
