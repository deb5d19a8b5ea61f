/*
 * Gives a test its own host session inside a throwaway folder and wraps host calls so that a
 * refused call becomes a test failure. SetUp builds the folder, points the host at it through
 * environment variables and resets the session; TearDown undoes this. In between, a test loads a
 * plug-in, starts a command, fills its fields, applies or previews it and ends it. The helpers
 * pass on ids and field numbers and keep no command state themselves.
 */
#include "HostFixture.h"

#include <unistd.h>

#include <cstdlib>
#include <random>

namespace fs = std::filesystem;

void HostFixture::SetUp() {
  std::random_device rd;
  // Process id plus a random number keeps test processes that run side by side out of each other's
  // folders.
  tmp = fs::temp_directory_path() /
        ("ostrel-test-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
  installDir = tmp / "install";
  registryDir = tmp / "registry";
  driveC = tmp / "driveC";
  fs::create_directories(installDir);
  fs::create_directories(registryDir);
  fs::create_directories(driveC);
  // Tests work on a copy of the product folder, or on an empty one when none is installed, so what
  // they write there does not reach the installation.
  const fs::path product = fs::path(OSTREL_INSTALL_DIR) / "Vemra";
  if (fs::exists(product))
    fs::copy(product, installDir / "Vemra", fs::copy_options::recursive);
  else
    fs::create_directories(installDir / "Vemra");
  setenv("OSTREL_REGISTRY_DIR", registryDir.c_str(), 1);
  setenv("OSTREL_DRIVE_C", driveC.c_str(), 1);
  // Any other drive a test touches stays inside the test's folder too, never the user's home.
  for (char d = 'D'; d <= 'Z'; ++d)
    setenv((std::string("OSTREL_DRIVE_") + d).c_str(), (tmp / (std::string("drive") + d)).c_str(), 1);
  setenv("OSTREL_TIME_SCALE", "0", 1);
  // Comes last, so the session starts with the folders and variables already in place.
  ostrel::ResetSession(installDir.string());
}

void HostFixture::TearDown() {
  // Commands end before the plug-ins go, while the code they may call is still loaded.
  ostrel::EndAllCommands();
  ostrel::UnloadAllPlugins();
  // With an error code remove_all does not throw, so a file that cannot be deleted does not fail
  // the test.
  std::error_code ec;
  fs::remove_all(tmp, ec);
}

void HostFixture::LoadPlugin(const std::string& name) {
  std::string err;
  const fs::path file = fs::path(OSTREL_INSTALL_DIR) / (name + ".so");
  // A failed ASSERT leaves only this helper; the calling test runs on unless it checks for a fatal
  // failure.
  ASSERT_EQ(ostrel::LoadPlugin(file.string(), &err), 0) << err;
}

void HostFixture::UnloadPlugin(const std::string& name) {
  std::string err;
  ASSERT_EQ(ostrel::UnloadPlugin(name, &err), 0) << err;
}

int HostFixture::Box(const svxPoint& corner1, const svxPoint& corner2) {
  int id = 0;
  if (ostrel::MakeBox(corner1, corner2, &id) != 0) ADD_FAILURE() << "the host made no box";
  return id;
}

int HostFixture::Point(const svxPoint& p) {
  int id = 0;
  if (ostrel::MakePoint(p, &id) != 0) ADD_FAILURE() << "the host made no point";
  return id;
}

int HostFixture::PickAt(const svxPoint& p, int classFilter) {
  int id = 0;
  if (ostrel::PickNearest(p, classFilter, &id) != 0)
    ADD_FAILURE() << "nothing of class " << classFilter << " to pick at " << p.x << " " << p.y
                  << " " << p.z;
  return id;
}

void HostFixture::StartCommand(const std::string& name) {
  std::string err;
  EXPECT_EQ(ostrel::StartCommand(name, false, &err), 0) << err;
}

int HostFixture::Apply() {
  std::string err;
  // Starts at -1 so a result left unwritten does not pass for 0. The host's return code is checked
  // here; the command's own result is left to the test.
  int result = -1;
  EXPECT_EQ(ostrel::Apply(&result, &err), 0) << err;
  return result;
}

int HostFixture::Preview() {
  std::string err;
  int result = 0;
  EXPECT_EQ(ostrel::Preview(&result, &err), 0) << err;
  return result;
}

int HostFixture::Callback(int field, const std::string& callback) {
  std::string err;
  int result = -1;
  EXPECT_EQ(ostrel::FireCallback(field, callback, &result, &err), 0) << err;
  return result;
}

void HostFixture::EndCommand() {
  std::string err;
  EXPECT_EQ(ostrel::EndCommand(&err), 0) << err;
}

int HostFixture::RunCommand(const std::string& name) {
  std::string err;
  int result = -1;
  EXPECT_EQ(ostrel::RunCommand(name, &result, &err), 0) << err;
  return result;
}

void HostFixture::FillItem(int field, const std::string& text, int item) {
  std::string err;
  EXPECT_EQ(ostrel::SetItem(field, text, item, &err), 0) << err;
}

void HostFixture::Select(int field, int pos) {
  std::string err;
  EXPECT_EQ(ostrel::SelectItem(field, pos, &err), 0) << err;
}

void HostFixture::Check(int field, int state) {
  std::string err;
  EXPECT_EQ(ostrel::SetCheck(field, state, 1, &err), 0) << err;
}

int HostFixture::PickInto(int field, const svxPoint& p, int classFilter) {
  // The same point finds the entity and is handed over as the place of the pick.
  int id = PickAt(p, classFilter);
  std::string err;
  EXPECT_EQ(ostrel::AddFieldPick(field, id, &p, 0.0, &err), 0) << err;
  return id;
}

void HostFixture::PickIdsInto(int field, const std::vector<int>& ids) {
  std::string err;
  EXPECT_EQ(ostrel::SetFieldEntities(field, ids, {}, &err), 0) << err;
}

void HostFixture::PointInto(int field, const svxPoint& p) {
  std::string err;
  EXPECT_EQ(ostrel::SetFieldPoint(field, p, &err), 0) << err;
}

void HostFixture::NumberInto(int field, double value) {
  std::string err;
  EXPECT_EQ(ostrel::SetFieldNumber(field, value, 0, &err), 0) << err;
}

bool HostFixture::LogHas(const std::string& text) const {
  // Matches part of a single line, so text spread over two lines is not found.
  for (const auto& line : ostrel::Log())
    if (line.find(text) != std::string::npos) return true;
  return false;
}
