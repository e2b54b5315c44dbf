function use_velmora(build)
  % Puts one built MEX file on the path, 'joint' (octave/) or 'perClass'
  % (octave-mexglx/), and drops the one loaded before: both are named
  % Velmora, and Octave keeps a loaded function until it is cleared.
  folders = struct('joint', getenv('VELMORA_MEX_DIR'), ...
                   'perClass', getenv('VELMORA_MEXGLX_DIR'));
  wanted = folders.(build);
  assert(~isempty(wanted), 'the folder of the %s build is not set', build);
  onPath = strsplit(path(), pathsep());
  for folder = {folders.joint, folders.perClass}
    if any(strcmp(onPath, folder{1}))
      rmpath(folder{1});
    end
  end
  clear -f Velmora
  addpath(wanted);
  [loadedFolder] = fileparts(which('Velmora'));
  assert(strcmp(loadedFolder, wanted), 'Velmora resolves to %s, not %s', ...
         loadedFolder, wanted);
end
