// Test fixture (filled in with the host session).
