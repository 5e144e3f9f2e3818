#pragma once
// The avatar calls: the multipart upload "/upload/done" (a session call signed over its plain parts, answering the
// new image's address), the address update "/user/avatar" (a session call; the next login answers the address) and
// the download of an uploaded image by that address. Uploaded images are kept in memory for the run.

namespace selvaro {

class StandinServer;

void addAvatarEndpoints(StandinServer& server);

}  // namespace selvaro
